// Packing 50 photo-like 12-megapixel JPEGs with --max-size 1920x1080, against what a user
// would do by hand in the same run: ImageMagick's mogrify -resize 1920x1080 on the same
// files. Compare PackMaxSize with ImageMagickResize; PackOriginals gives the size of a saver
// file holding the originals as they are (counter saver_MB).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

void Run(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void PackSaver(benchmark::State& state, const std::string& options) {
    const fs::path& photos = Photos();
    const fs::path out = Scratch("saver") / "show";
    for (auto _ : state)
        Run(state,
            Pack() + " build -o " + out.string() + options + " --pictures " + photos.string());
    state.counters["saver_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    state.counters["photos"] = kPhotos;
}

void PackMaxSize(benchmark::State& state) { PackSaver(state, " --max-size 1920x1080"); }

void PackOriginals(benchmark::State& state) { PackSaver(state, ""); }

void ImageMagickResize(benchmark::State& state) {
    const fs::path& photos = Photos();
    const fs::path out = Scratch("magick");
    for (auto _ : state)
        Run(state, "/usr/bin/mogrify -path " + out.string() + " -resize 1920x1080 " +
                       photos.string() + "/*.jpg");
    std::uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(out)) bytes += file.file_size();
    state.counters["resized_MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(PackMaxSize)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(ImageMagickResize)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(PackOriginals)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
