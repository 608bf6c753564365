// tolvex-maker: a window that makes a saver file from a folder of photos.
#include <FL/Fl.H>
#include <vips/vips8>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "MakerWindow.h"
#include "Version.h"

namespace fs = std::filesystem;

namespace {

// A saver file opened becomes a project folder of its own under the user's data folder.
std::string NewProjectFolder(const std::string& saverFile) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base =
        data && *data ? fs::path(data) / "tolvex-maker"
                      : fs::path(home && *home ? home : "/tmp") / ".local/share/tolvex-maker";
    const std::string stem = fs::path(saverFile).stem().string();
    fs::path dir = base / stem;
    for (int n = 2; fs::exists(dir); ++n) dir = base / (stem + "-" + std::to_string(n));
    return dir.string();
}

// With TOLVEX_MAKER_STALLS set, every time the interface thread left a 5 ms timer waiting
// 20 ms or more is told on stderr with when it happened (seconds since 1970): how long input could
// have waited, for instance while a thousand thumbnails load.
struct StallMeter {
    using Clock = std::chrono::steady_clock;
    Clock::time_point Last = Clock::now();

    static void Tick(void* data) {
        auto& meter = *static_cast<StallMeter*>(data);
        const auto now = Clock::now();
        const double stall =
            std::chrono::duration<double, std::milli>(now - meter.Last).count() - 5;
        if (stall >= 20)
            std::cerr << "stall " << stall << " ms at " << std::fixed
                      << std::chrono::duration<double>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count()
                      << std::defaultfloat << " s\n";
        meter.Last = now;
        Fl::repeat_timeout(0.005, Tick, data);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout
            << "Usage: tolvex-maker [FOLDER | SAVER | PROJECT]\n"
               "Makes a Tolvex saver file from photos in a window: pick the pictures and the\n"
               "music, type a caption, watch the transitions and the preview, save.\n\n"
               "  FOLDER   a folder of pictures to start with\n"
               "  SAVER    a saver file, taken apart into a new project\n"
               "  PROJECT  a project folder (its settings.json and picture list)\n"
               "  --help     show this help\n"
               "  --version  show the version\n";
        return 0;
    }
    if (first == "--version") {
        std::cout << "tolvex-maker " TOLVEX_VERSION "\n";
        return 0;
    }
    if (VIPS_INIT(argv[0])) {
        std::cerr << "tolvex-maker: libvips failed to start\n";
        return 1;
    }
    Fl::lock();  // lets the worker threads wake the interface with Fl::awake
    Fl::scheme("gtk+");
    MakerWindow window;
    if (!first.empty()) {
        try {
            const bool folder = fs::is_directory(first);
            if (folder || fs::path(first).filename() == "settings.json")
                window.Load(MakerProject::Open(first),
                            fs::path(first).lexically_normal().filename().string());
            else
                window.Load(MakerProject::OpenSaver(first, NewProjectFolder(first)),
                            fs::path(first).filename().string());
        } catch (const std::exception& e) {  // a name the system refuses as well as bad content
            std::cerr << "tolvex-maker: " << e.what() << "\n";
            return 1;
        }
    }
    window.show();
    StallMeter meter;
    const bool measure = std::getenv("TOLVEX_MAKER_STALLS") != nullptr;
    if (measure) Fl::add_timeout(0.005, StallMeter::Tick, &meter);
    return Fl::run();
}
