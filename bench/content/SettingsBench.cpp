// Reading the settings of a saver file with 1,000 pictures (trailer, then the settings
// stream into a record) from a real file, against the baseline of opening the same file
// and reading the same bytes with plain read() calls. Compare SettingsRead with PlainRead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "content/ContentFile.h"

namespace {

constexpr int kPictures = 1000;

// The saver file, written once for all benchmarks and removed at exit.
class SaverFile {
  public:
    SaverFile() {
        std::ostringstream out;
        TContentBuilder builder(out, std::string(200000, 'p'));
        builder.Settings.Title = "A thousand pictures";
        builder.Settings.Text = "Caption";
        for (int style = 1; style <= 127; ++style)
            builder.Settings.EffectCommaList.push_back(std::to_string(style));
        // A picture stream of realistic size; its bytes are never decoded here.
        const std::string picture = WriteImageStream("TPngImage", std::string(20000, 'j'));
        for (int i = 0; i < kPictures; ++i)
            builder.AddPicture(picture, "holiday-" + std::to_string(i) + ".jpg");
        builder.AddSound(std::string(100000, 's'), "music.mp3");
        builder.Finish();
        const std::string bytes = out.str();
        settingsBytes_ = bytes.size() - static_cast<std::size_t>(ParseTrailerField(
                                            std::string_view(bytes).substr(bytes.size() - 20)));
        char name[] = "/tmp/tolvex-bench-XXXXXX";
        ::close(::mkstemp(name));
        path_ = name;
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~SaverFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }
    // The settings stream and the trailer: what a settings read touches.
    std::size_t SettingsBytes() const { return settingsBytes_; }

  private:
    std::string path_;
    std::size_t settingsBytes_ = 0;
};

const SaverFile& File() {
    static const SaverFile file;
    return file;
}

void SettingsRead(benchmark::State& state) {
    const std::string& path = File().Path();
    for (auto _ : state) {
        TContentFile content(path);
        const auto trailer = content.ReadTrailer();
        TSSFileLocations settings;
        content.LoadSettings(settings, trailer->SettingsOffset);
        if (settings.PicCount() != kPictures) state.SkipWithError("wrong picture count");
        benchmark::DoNotOptimize(settings);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(File().SettingsBytes()));
}

void PlainRead(benchmark::State& state) {
    const std::string& path = File().Path();
    std::string buffer(File().SettingsBytes(), '\0');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, size - static_cast<off_t>(buffer.size()), SEEK_SET);
        if (::read(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
            state.SkipWithError("short read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}

BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsRead)->Unit(benchmark::kMicrosecond);

}  // namespace
