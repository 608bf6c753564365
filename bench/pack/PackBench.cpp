// Packing 50 photo-like 12-megapixel JPEGs with --max-size 1920x1080, against what a user
// would do by hand in the same run: ImageMagick's mogrify -resize 1920x1080 on the same
// files. Compare PackMaxSize with ImageMagickResize, and with PackMaxSizeOneCore (--jobs 1);
// SpeedUp reports both ratios from this run. PackOriginals gives the size of a saver file
// holding the originals as they are (counter saver_MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/pictures/JpegImage.h"
#include "platform/system/Stream.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 50;
constexpr int kWidth = 4000, kHeight = 3000;

// The programs and the photo cache live in the build tree beside this benchmark.
fs::path BuildDir() { return fs::path(OwnExecutablePath()).parent_path().parent_path(); }
std::string Pack() { return (BuildDir() / "bin" / "tolvex-pack").string(); }

// Made once; later runs find them in the cache.
const fs::path& Photos() {
    static const fs::path dir = [] {
        const fs::path dir = BuildDir() / "bench-cache" / "pack-photos";
        fs::create_directories(dir);
        for (int i = 0; i < kPhotos; ++i) {
            const fs::path file = dir / ("photo-" + std::to_string(i + 1) + ".jpg");
            if (fs::exists(file)) continue;
            const std::string jpeg = EncodeJpeg(*MakePhotoLike(kWidth, kHeight, 100 + i), 90);
            std::ofstream(file.string() + ".part", std::ios::binary) << jpeg;
            fs::rename(file.string() + ".part", file);
        }
        return dir;
    }();
    return dir;
}

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tolvex-bench-pack-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Seconds per run of each benchmark, for SpeedUp.
std::map<std::string, double> seconds;

void Run(benchmark::State& state, const std::string& command, const std::string& key) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
    seconds[key] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.max_iterations);
}

void PackSaver(benchmark::State& state, const std::string& options, const std::string& key) {
    const fs::path& photos = Photos();
    const fs::path out = Scratch("saver") / "show";
    for (auto _ : state)
        Run(state,
            Pack() + " build -o " + out.string() + options + " --pictures " + photos.string() +
                " >/dev/null",
            key);
    state.counters["saver_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    state.counters["photos"] = kPhotos;
}

void PackMaxSize(benchmark::State& state) { PackSaver(state, " --max-size 1920x1080", "pack"); }

void PackMaxSizeOneCore(benchmark::State& state) {
    PackSaver(state, " --max-size 1920x1080 --jobs 1", "pack-one-core");
}

void SpeedUp(benchmark::State& state) {
    for (auto _ : state) {
    }
    const double pack = seconds["pack"];
    if (pack <= 0) return state.SkipWithError("run PackMaxSize first");
    state.counters["vs_imagemagick"] = seconds["magick"] / pack;
    state.counters["vs_one_core"] = seconds["pack-one-core"] / pack;
}

void PackOriginals(benchmark::State& state) { PackSaver(state, "", "originals"); }

void ImageMagickResize(benchmark::State& state) {
    const fs::path& photos = Photos();
    const fs::path out = Scratch("magick");
    for (auto _ : state)
        Run(state,
            "/usr/bin/mogrify -path " + out.string() + " -resize 1920x1080 " + photos.string() +
                "/*.jpg",
            "magick");
    std::uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(out)) bytes += file.file_size();
    state.counters["resized_MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(PackMaxSize)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(PackMaxSizeOneCore)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(ImageMagickResize)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(SpeedUp)->Iterations(1);
BENCHMARK(PackOriginals)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
