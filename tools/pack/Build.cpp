#include "Build.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Files.h"
#include "Progress.h"
#include "SettingsJson.h"
#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"
#include "platform/system/Text.h"

namespace fs = std::filesystem;

namespace {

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

// The item names a settings file recorded (extract writes the items under numbered or made
// safe names): kept where they name exactly the items built.
struct RecordedNames {
    TStringList Pictures, Sounds, Flash;
    std::string Logo;

    void KeepIn(TSSFileLocations& settings) const {
        const auto keep = [](TStringList& built, const TStringList& recorded) {
            if (!recorded.empty() && recorded.size() == built.size()) built = recorded;
        };
        keep(settings.PicFileNamesCommaList, Pictures);
        keep(settings.SndFileNamesCommaList, Sounds);
        keep(settings.FlashFileNamesCommaList, Flash);
        if (!Logo.empty() && !settings.LogoFileName.empty()) settings.LogoFileName = Logo;
    }
};

RecordedNames ReadSettingsFile(TSSFileLocations& settings, const std::string& path) {
    const std::string text = ReadWholeFile(path, kTextFileLimit);
    try {
        const nlohmann::json json = ParseSettingsJson(text);
        ApplySettingsJson(settings, json, FilledByTool);
        TSSFileLocations recorded;
        ApplySettingsJson(recorded, json, [](std::string_view name) {
            return !SameText(name, "PicFileNamesCommaList") &&
                   !SameText(name, "SndFileNamesCommaList") &&
                   !SameText(name, "FlashFileNamesCommaList") && !SameText(name, "LogoFileName");
        });
        return {recorded.PicFileNamesCommaList, recorded.SndFileNamesCommaList,
                recorded.FlashFileNamesCommaList, recorded.LogoFileName};
    } catch (const Exception& e) {
        throw Exception(path + ": " + e.what());
    }
}

struct PictureSource {
    std::string Path;
    bool FromFolder;
};

std::vector<PictureSource> PictureSources(const BuildOptions& options) {
    std::vector<PictureSource> sources;
    for (const auto& path : options.Pictures) sources.push_back({path, false});
    for (const auto& dir : options.PictureFolders)
        for (auto& path : PicturesInFolder(dir, options.FolderOrder))
            sources.push_back({std::move(path), true});
    if (sources.empty())
        throw Exception("no pictures: name them with --picture FILE or --pictures DIR");
    return sources;
}

std::string Filename(const std::string& path) { return fs::path(path).filename().string(); }

std::string ImageStream(const StoredPicture& picture) {
    return WriteImageStream(picture.GraphicClass, picture.Bytes);
}

}  // namespace

std::string DefaultSaver() {
    const fs::path beside = fs::path(OwnExecutablePath()).parent_path() / "tolvex";
    return beside.string();
}

void BuildSaverFile(const BuildOptions& options, std::ostream& log, bool showProgress) {
    const std::string program =
        ReadWholeFile(options.Saver.empty() ? DefaultSaver() : options.Saver, kMediaFileLimit);

    // What is wrong with the settings or the list of inputs is found before any picture
    // is decoded.
    TSSFileLocations settings;
    SetDefaults(settings);
    const RecordedNames recorded = options.SettingsFile.empty()
                                       ? RecordedNames{}
                                       : ReadSettingsFile(settings, options.SettingsFile);
    for (const auto& assignment : options.Settings) ApplySetting(settings, assignment);
    const std::vector<PictureSource> sources = PictureSources(options);
    // The logo is left at its own size.
    PictureOptions logoOptions = options.Picture;
    logoOptions.MaxWidth = logoOptions.MaxHeight = 0;
    const std::string logoStream = options.Logo.empty()
                                       ? std::string()
                                       : ImageStream(PreparePicture(options.Logo, logoOptions));

    WriteOutputFile(options.Output, [&](std::ostream& out) {
        TContentBuilder builder(out, program);
        builder.Settings = settings;
        {
            TProgress progress(log, sources.size(), showProgress);
            for (std::size_t i = 0; i < sources.size(); ++i) {
                const PictureSource& source = sources[i];
                progress.Show(i, Filename(source.Path));
                try {
                    builder.AddPicture(ImageStream(PreparePicture(source.Path, options.Picture)),
                                       Filename(source.Path));
                } catch (const Exception& e) {
                    if (!source.FromFolder || options.Strict) throw;
                    progress.Clear();
                    log << "tolvex-pack: skipped " << e.what() << "\n";
                }
            }
        }
        if (builder.Settings.PicCommaList.empty())
            throw Exception("no pictures: none of the files given could be read");
        for (const auto& path : options.Sounds)
            builder.AddSound(ReadWholeFile(path, kMediaFileLimit), Filename(path));
        for (const auto& path : options.Flash)
            builder.AddFlash(ReadWholeFile(path, kMediaFileLimit), Filename(path));
        if (!logoStream.empty()) builder.AddLogo(logoStream, Filename(options.Logo));
        recorded.KeepIn(builder.Settings);
        builder.Finish();
    });
}
