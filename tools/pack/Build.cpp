#include "Build.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"
#include "platform/system/Text.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(path + ": " + std::strerror(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw Exception(path + ": read error");
    return bytes;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A picture or logo file as an image stream, after checking that it decodes as what its
// name says it is.
std::string ImageStreamFor(const std::string& path) {
    const std::string ext = LowerExtension(path);
    const std::string bytes = ReadWholeFile(path);
    try {
        if (ext == ".jpg" || ext == ".jpeg") {
            const TJPEGImage jpeg(bytes);
            return WriteImageStream("TJPEGImage", bytes);
        }
        if (ext == ".bmp") {
            DecodeBmp(bytes);
            return WriteImageStream("TBitmap", bytes);
        }
    } catch (const EInvalidGraphic& e) {
        throw Exception(path + ": not a valid picture (" + e.what() + ")");
    }
    throw Exception(path + ": pictures must be .jpg, .jpeg or .bmp files");
}

// The lists and logo fields describe the items the tool adds, so only it may set them.
bool FilledByTool(std::string_view name) {
    static constexpr std::string_view kOwned[] = {"PicCommaList",
                                                  "PicFileNamesCommaList",
                                                  "SndCommaList",
                                                  "SndFileNamesCommaList",
                                                  "SndSizesCommaList",
                                                  "FlashCommaList",
                                                  "FlashFileNamesCommaList",
                                                  "FlashSizesCommaList",
                                                  "LogoFileName",
                                                  "LogoFilePosition"};
    return std::any_of(std::begin(kOwned), std::end(kOwned),
                       [&](std::string_view owned) { return SameText(owned, name); });
}

// What a user expects of a saver file when nothing else is said.
void SetDefaults(TSSFileLocations& settings) {
    settings.Ver = "photo";
    settings.Interval = 5000;
    settings.lExitKeyPress = true;
    settings.lExitMouseClick = true;
    settings.lExitMouseMove = true;
    settings.lRandomStyle = true;
    settings.Background = clBlack;
    settings.EffectCommaList.clear();
    for (int style = 1; style <= 127; ++style)
        settings.EffectCommaList.push_back(std::to_string(style));
}

void ApplySetting(TSSFileLocations& settings, const std::string& assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Exception("--set " + assignment + ": expected NAME=VALUE");
    const std::string name = assignment.substr(0, eq);
    if (FilledByTool(name)) throw Exception("--set " + name + ": filled in by tolvex-pack itself");
    SetPropertyText(ResolvePropertyPath(settings.Ref(), name), assignment.substr(eq + 1));
}

std::string DefaultSaver() {
    const fs::path beside = fs::path(OwnExecutablePath()).parent_path() / "tolvex";
    return beside.string();
}

// Removes the temporary file unless the build got to its end.
class TemporaryFile {
  public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    const fs::path& Path() const { return path_; }
    void MoveTo(const fs::path& target) {
        fs::rename(path_, target);
        kept_ = true;
    }

  private:
    fs::path path_;
    bool kept_ = false;
};

}  // namespace

void BuildSaverFile(const BuildOptions& options) {
    const std::string program =
        ReadWholeFile(options.Saver.empty() ? DefaultSaver() : options.Saver);

    // Everything that can be wrong with the inputs is found before the output is touched.
    TSSFileLocations settings;
    SetDefaults(settings);
    for (const auto& assignment : options.Settings) ApplySetting(settings, assignment);
    std::vector<std::string> pictureStreams;
    for (const auto& path : options.Pictures) pictureStreams.push_back(ImageStreamFor(path));
    const std::string logoStream =
        options.Logo.empty() ? std::string() : ImageStreamFor(options.Logo);

    const fs::path output(options.Output);
    TemporaryFile temporary(output.parent_path() / ("." + output.filename().string() + ".tmp"));
    {
        std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
        if (!out) throw Exception(temporary.Path().string() + ": " + std::strerror(errno));
        TContentBuilder builder(out, program);
        builder.Settings = settings;
        for (std::size_t i = 0; i < pictureStreams.size(); ++i)
            builder.AddPicture(pictureStreams[i],
                               fs::path(options.Pictures[i]).filename().string());
        for (const auto& path : options.Sounds)
            builder.AddSound(ReadWholeFile(path), fs::path(path).filename().string());
        for (const auto& path : options.Flash)
            builder.AddFlash(ReadWholeFile(path), fs::path(path).filename().string());
        if (!logoStream.empty())
            builder.AddLogo(logoStream, fs::path(options.Logo).filename().string());
        builder.Finish();
        out.flush();
        if (!out) throw Exception(options.Output + ": write error");
    }
    fs::permissions(temporary.Path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    temporary.MoveTo(output);
}
