// Reads what SDL's disk audio driver wrote (signed 16-bit stereo at the rate given) and prints
// the tones heard, one line each: the frequency, rounded to 10 Hz, of every stretch of sound
// between silences. The gui tests tell their pieces apart by it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gui_tones FILE RATE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const int rate = std::atoi(argv[2]);
    if (!in || rate <= 0) {
        std::cerr << "gui_tones: cannot read " << argv[1] << "\n";
        return 2;
    }
    const int window = rate / 50;  // 20 ms
    auto flush = [&](long& crossings, long& frames) {
        // A stretch of at least 60 ms of sound counts as one tone.
        if (frames >= rate * 6 / 100) {
            const double hz = crossings / 2.0 * rate / static_cast<double>(frames);
            std::cout << std::lround(hz / 10) * 10 << "\n";
        }
        crossings = frames = 0;
    };
    long crossings = 0, frames = 0;
    std::vector<std::int16_t> block(static_cast<std::size_t>(window) * 2);
    int previous = 0;
    while (in.read(reinterpret_cast<char*>(block.data()),
                   static_cast<std::streamsize>(block.size() * sizeof(std::int16_t)))) {
        int peak = 0, blockCrossings = 0;
        for (int i = 0; i < window; ++i) {
            const int sample = block[static_cast<std::size_t>(i) * 2];
            peak = std::max(peak, std::abs(sample));
            if ((sample >= 0) != (previous >= 0)) ++blockCrossings;
            previous = sample;
        }
        if (peak < 1000) {
            flush(crossings, frames);
        } else {
            crossings += blockCrossings;
            frames += window;
        }
    }
    flush(crossings, frames);
    return 0;
}
