// Regenerates the pinned frame tables in the source tree and prints which rows changed.
// With --check it only prints, and exits 1 when something differs.
#include <cstring>
#include <exception>
#include <iostream>

#include "support/PinnedRuns.h"

// Exits 2 when rendering, comparing or writing throws. Without --check differences still give 0,
// since they have just been written.
int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    int changed = 0;
    try {
        for (const PinSet& set : {StyleFramePins(), DriverFramePins()}) {
            const std::vector<PinnedFrame> frames = set.Render();
            // Declared outside the inner try, so a table that cannot be read leaves it empty and
            // the comparison still runs, instead of ending the program.
            Pins pinned;
            try {
                pinned = ReadPins(set.Base);
            } catch (const std::exception& e) {
                std::cout << e.what() << ": writing it afresh\n";
            }
            if (!pinned.FramesProblem.empty()) std::cout << pinned.FramesProblem << '\n';
            const std::vector<std::string> differences = ComparePins(frames, pinned);
            for (const std::string& d : differences) std::cout << d << '\n';
            std::cout << set.Base << ": " << frames.size() << " frames, " << differences.size()
                      << " differences\n";
            changed += int(differences.size());
            // Written only after the comparison, which needs the old table to tell what changed.
            if (!check) WritePins(set.Base, set.Header, frames);
        }
    } catch (const std::exception& e) {
        std::cerr << "pin_frames: " << e.what() << '\n';
        return 2;
    }
    return check && changed ? 1 : 0;
}
