/*
 * Turns pictures, sounds, Flash items, a logo and settings into one saver file, with the saver
 * program in front. Settings come in layers, each over the one before: built-in defaults, the
 * settings file, the plain options, then the --set assignments. Once the styles and sounds have
 * passed their checks, worker jobs prepare the pictures, and a callback hands the results to the
 * content builder. The builder works on its own copy of the settings, whose item lists grow as
 * items are added. Errors carry the option or file they come from, because their text is shown to
 * the user.
 */
#include "Build.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <thread>

#include "Files.h"
#include "InputChecks.h"
#include "OrderedWork.h"
#include "Progress.h"
#include "SettingsJson.h"
#include "SettingsTable.h"
#include "VipsWarnings.h"
#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"
#include "platform/system/TextCodecs.h"
#include "transition/effects/StyleNames.h"

namespace fs = std::filesystem;

// The lists and logo fields describe the items the tool adds, so only it may set them.
bool FilledByTool(std::string_view name) {
    // Two callers ask this, with different outcomes: ApplySetting refuses such a name outright,
    // while ReadSettingsFile passes over it, so that settings written out from a finished saver
    // can be used again.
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

namespace {

// Turns "2.5" into "2500". The value starts at -1, so text that std::stod cannot read at all fails
// the same check as a negative number; `used` finds text left over, as in "2.5s", where 3 of 4
// characters are read.
std::string Milliseconds(const std::string& seconds) {
    double value = -1;
    std::size_t used = 0;
    try {
        value = std::stod(seconds, &used);
    } catch (const std::exception&) {
    }
    // Written as !(value >= 0) so that "nan", which std::stod accepts, is refused too. The upper
    // limit, 2147483.647 seconds, keeps the product within 32 bits.
    if (used != seconds.size() || !(value >= 0) || value > INT32_MAX / 1000.0)
        throw Exception("expected seconds, 0 or more, e.g. 2.5");
    // Rounds to the nearest millisecond instead of cutting off: 0.0026 is 2.6 and gives 3.
    return std::to_string(std::lround(value * 1000));
}

// Parses the list and writes it anew as plain numbers, so that styles 3 and 7 become "3,7", the
// comma form that EffectCommaList is set from.
std::string StylesText(const std::string& list) {
    std::string text;
    for (const int style : ParseStyleList(list)) {
        if (!text.empty()) text += ',';
        text += std::to_string(style);
    }
    return text;
}

// A value people give: within the range the property table allows.
void SetChecked(const TPropertyAt& at, const std::string& text) {
    // The text is set first and the number read back for the check, so the range applies to what
    // the property really holds. A value out of range is already stored when the check fails;
    // BuildSaverFile lets the exception end the build, and the settings go with it.
    SetPropertyText(at, text);
    if (at.Prop->Kind == TPropKind::pkInteger)
        CheckRange(*at.Prop, at.Prop->GetOrd(at.Owner.Object));
}

// Converts the value to the form the property stores, then sets it by the same checked route as
// --set. The conversions and the range check know nothing of the option, so the catch puts the
// option and the value as typed in front of their message.
void ApplyPlain(TSSFileLocations& settings, const PlainSetting& plain) {
    try {
        std::string value = plain.Value;
        if (plain.From == PlainSetting::Form::Seconds) value = Milliseconds(value);
        if (plain.From == PlainSetting::Form::Styles) value = StylesText(value);
        SetChecked(ResolvePropertyPath(settings.Ref(), plain.Path), value);
    } catch (const Exception& e) {
        throw Exception(plain.Option + " " + plain.Value + ": " + e.what());
    }
}

void ApplySetting(TSSFileLocations& settings, const std::string& assignment) {
    // Only the first '=' splits, so a value may hold more of them: NAME=a=b sets NAME to "a=b". An
    // empty name is refused here, while an empty value is left to the property.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Exception("--set " + assignment + ": expected NAME=VALUE");
    const std::string name = assignment.substr(0, eq);
    // Asked before the name is looked up, since these are real settings that the lookup would
    // find.
    if (FilledByTool(name)) throw Exception("--set " + name + ": filled in by tolvex-pack itself");
    TPropertyAt at;
    // The lookup has a try block of its own, apart from the one for the value, so that a bad value
    // is not reported as an unknown setting.
    try {
        at = ResolvePropertyPath(settings.Ref(), name);
    } catch (const Exception&) {
        const std::string nearest = NearestSetting(name);
        throw Exception("--set " + name + ": no such setting" +
                        (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
                        " (tolvex-pack settings lists them)");
    }
    try {
        SetChecked(at, assignment.substr(eq + 1));
    } catch (const Exception& e) {
        throw Exception("--set " + assignment + ": " + e.what());
    }
}

// A style the saver cannot draw would show nothing for a whole interval.
void CheckStyles(const TSSFileLocations& settings) {
    // Needs the final list, so BuildSaverFile calls it after the last layer of settings: each of
    // them can replace the styles.
    if (settings.EffectCommaList.empty())
        throw Exception("EffectCommaList: no transition style given");
    for (const auto item : settings.EffectCommaList) {
        const std::string text(item);
        // Text that is no number becomes -1 and fails like a negative style. Style 0 passes,
        // although SetBuildDefaults starts its list at 1.
        const std::int32_t style = StrToIntDef(text, -1);
        if (style < 0 || style > kLastStyle || style != StrToIntDef(text, -2))
            throw Exception("EffectCommaList: " + text + " is no style; style numbers are 0.." +
                            std::to_string(kLastStyle));
    }
}

// The item names a settings file recorded (extract writes the items under numbered or made
// safe names): kept where they name exactly the items built.
struct RecordedNames {
    TStringList Pictures, Sounds, Flash;
    std::string Logo;

    // Must run after the last item is added. The count decides, list by list: ten recorded
    // pictures and ten built take the recorded names, but with two skipped the eight built keep
    // their own, because the recorded names would no longer line up with them. Without a settings
    // file the record is empty and changes nothing.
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
        // The JSON is applied twice: here without the fields the tool fills in, and below to an
        // empty record where only the item names get through, for KeepIn to use at the end.
        ApplySettingsJson(settings, json, FilledByTool);
        CheckRanges(settings.Ref());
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
    // Decides what a failed picture does: one named singly ends the build, one found in a folder
    // is skipped unless Strict is set.
    bool FromFolder;
};

// A picture named singly and also found in a folder is listed twice. The result is never empty,
// which BuildSaverFile relies on when it shows sources.front() in the progress bar.
std::vector<PictureSource> PictureSources(const BuildOptions& options) {
    std::vector<PictureSource> sources;
    for (const auto& path : options.Pictures) sources.push_back({path, false});
    for (const auto& dir : options.PictureFolders) {
        bool subfolders = false;
        std::vector<std::string> found =
            PicturesInFolder(dir, options.FolderOrder, options.Recursive, &subfolders);
        if (found.empty())
            throw Exception(
                "no pictures in " + dir +
                (subfolders ? " (only in its subfolders: --recursive reads them)" : ""));
        for (auto& path : found) sources.push_back({std::move(path), true});
    }
    if (sources.empty())
        throw Exception("no pictures: name them with --picture FILE or --pictures DIR");
    return sources;
}

// The background as 0xRRGGBB; a system colour (which only the running saver knows) as black.
std::uint32_t BackgroundRgb(TColor color) {
    if (color > 0xFFFFFF) return 0;
    // TColor keeps red in its lowest byte, so red and blue change places and green stays: 0x336699
    // becomes 0x996633.
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Looks at the part before '=' only; without a '=' find gives npos and substr takes the whole
// text.
bool Names(const std::vector<std::string>& assignments, std::string_view setting) {
    return std::any_of(assignments.begin(), assignments.end(), [&](const std::string& a) {
        return SameText(std::string_view(a).substr(0, a.find('=')), setting);
    });
}

// libvips' warnings, each with its file, under the progress bar: each message once, or every
// one when `verbose`.
class TWarnings {
  public:
    TWarnings(std::ostream& log, TProgress& progress, bool verbose)
        : log_(log), progress_(progress), verbose_(verbose) {}
    void Show() {
        // Messages are remembered without their file, so when twenty pictures raise the same one,
        // just the first picture is named. With `verbose_` the test stops before it reaches the
        // set.
        for (const auto& warning : TakeVipsWarnings()) {
            // A warning from one of libvips' own threads cannot be tied to a file; the
            // failure it foretells, if any, comes with its file.
            if (!verbose_ && (warning.File.empty() || !shown_.insert(warning.Message).second))
                continue;
            // The bar goes first, or the warning would be printed onto its line.
            progress_.Clear();
            log_ << "tolvex-pack: " << (warning.File.empty() ? "" : warning.File + ": ")
                 << "warning: " << warning.Message << "\n";
        }
    }

  private:
    std::ostream& log_;
    TProgress& progress_;
    bool verbose_;
    std::set<std::string> shown_;
};

std::string Filename(const std::string& path) { return fs::path(path).filename().string(); }

std::string ImageStream(const StoredPicture& picture) {
    return WriteImageStream(picture.GraphicClass, picture.Bytes);
}

}  // namespace

// Only the default Windows program gets the longer message; another missing path is left to
// ReadWholeFile. The error_code form keeps fs::exists itself from throwing.
std::string ReadSaverProgram(const std::string& given, SaverTarget target) {
    const std::string path = given.empty() ? DefaultSaver(target) : given;
    std::error_code ignored;
    if (given.empty() && target == SaverTarget::Windows && !fs::exists(path, ignored))
        throw Exception("no Windows saver program at " + path +
                        " (the package installs it, make windows builds it; --saver names one)");
    return ReadWholeFile(path, kMediaFileLimit);
}

void SetBuildDefaults(TSSFileLocations& settings, int screenHeight) {
    settings.Ver = "photo";
    settings.Interval = 5000;
    settings.lExitKeyPress = true;
    settings.lExitMouseClick = true;
    settings.lExitMouseMove = true;
    settings.lRandomStyle = true;
    settings.Background = clBlack;
    // Emptied first, so that settings used before do not end up with a second set of styles.
    settings.EffectCommaList.clear();
    for (int style = 1; style <= kLastStyle; ++style)
        settings.EffectCommaList.push_back(std::to_string(style));
    // A caption that can be read over photos: white, a thirtieth of the screen high.
    settings.TextFont.Color = clWhite;
    // Whole-number arithmetic in this order: a height of 1080 gives 36 pixels, times 72 is 2592,
    // which at 96 pixels per inch is size 27. Low screens stop at 8.
    settings.TextFont.SetSize(std::max(8, screenHeight / 30 * 72 / TFont::PixelsPerInch));
}

BuildSummary BuildSaverFile(const BuildOptions& options, std::ostream& log, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    const std::string program = ReadSaverProgram(options.Saver, options.Target);
    CheckSaverProgram(options.Saver.empty() ? DefaultSaver(options.Target) : options.Saver, program,
                      options.Target);

    // What is wrong with the settings or the list of inputs is found before any picture
    // is decoded.
    TSSFileLocations settings;
    // The defaults must come first, as each later step overwrites just what it names. Without a
    // MaxHeight the caption is sized for a screen 1080 high.
    SetBuildDefaults(settings, options.Picture.MaxHeight > 0 ? options.Picture.MaxHeight : 1080);
    const RecordedNames recorded = options.SettingsFile.empty()
                                       ? RecordedNames{}
                                       : ReadSettingsFile(settings, options.SettingsFile);
    for (const auto& plain : options.Plain) ApplyPlain(settings, plain);
    for (const auto& assignment : options.Settings) ApplySetting(settings, assignment);
    CheckStyles(settings);
    std::vector<std::string> sounds;
    for (const auto& path : options.Sounds) {
        // Kept in memory until the pictures are done, so the bytes written are the very ones
        // checked here.
        sounds.push_back(ReadWholeFile(path, kMediaFileLimit));
        CheckSoundFile(path, sounds.back(), options.Target);
    }
    const std::vector<PictureSource> sources = PictureSources(options);
    PictureOptions pictureOptions = options.Picture;
    // Taken once the settings are final, because both the logo and the pictures are prepared with
    // this colour.
    pictureOptions.BackgroundRgb = BackgroundRgb(settings.Background);
    bool keyedLogo = false;
    const std::string logoStream =
        options.Logo.empty() ? std::string()
                             : ImageStream(PrepareLogo(options.Logo, pictureOptions, keyedLogo));
    // A value given with --set stands; otherwise a keyed logo turns the setting on.
    if (keyedLogo && !Names(options.Settings, "LogoTransprent")) settings.LogoTransprent = true;

    BuildSummary summary;
    summary.Output = SaverFileName(options.Output, options.Target);
    WriteOutputFile(summary.Output, [&](std::ostream& out) {
        TContentBuilder builder(out, program);
        // From here on the builder's copy is the one that counts; `settings` no longer changes.
        builder.Settings = settings;
        {
            TProgress progress(log, sources.size(), showProgress);
            TWarnings warnings(log, progress, options.Verbose);
            // hardware_concurrency may return 0 when the number of cores is unknown.
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const unsigned jobs = options.Jobs ? options.Jobs : cores;
            progress.Show(0, Filename(sources.front().Path));
            // The first callback runs for several pictures at once, so it may only read what it
            // shares. The builder, the log and the summary are used in the second one alone, which
            // gets either a picture or the error that preparing it raised.
            ForEachInOrder<StoredPicture>(
                sources.size(), jobs, 2 * static_cast<std::size_t>(jobs),
                [&](std::size_t i) { return PreparePicture(sources[i].Path, pictureOptions); },
                [&](std::size_t i, std::optional<StoredPicture>& picture,
                    const std::exception_ptr& error) {
                    // Stands outside the try block below, so that cancelling cannot be taken for
                    // an unreadable picture and skipped.
                    if (options.Cancel && options.Cancel->load()) throw Exception("cancelled");
                    warnings.Show();
                    if (error) {
                        try {
                            std::rethrow_exception(error);
                        } catch (const Exception& e) {
                            // Only errors of type Exception can be skipped; others, such as
                            // std::bad_alloc, end the build for folder pictures too.
                            if (!sources[i].FromFolder || options.Strict) throw;
                            progress.Clear();
                            log << "tolvex-pack: skipped " << e.what() << "\n";
                            ++summary.Skipped;
                        }
                    } else {
                        builder.AddPicture(ImageStream(*picture), Filename(sources[i].Path));
                        // Frees the prepared picture as soon as the builder has its stream.
                        picture.reset();
                    }
                    if (i + 1 < sources.size()) progress.Show(i + 1, Filename(sources[i + 1].Path));
                    // Skipped pictures count as done, so with 5 sources the last call says 5 of 5.
                    if (options.OnProgress) options.OnProgress(i + 1, sources.size());
                });
            // Picks up warnings that arrived after the last picture's callback had looked for
            // them.
            warnings.Show();
        }
        // Reached when each picture came from a folder and each was skipped.
        if (builder.Settings.PicCommaList.empty())
            throw Exception("no pictures: none of the files given could be read");
        for (std::size_t i = 0; i < sounds.size(); ++i)
            builder.AddSound(sounds[i], Filename(options.Sounds[i]));
        for (const auto& path : options.Flash)
            builder.AddFlash(ReadWholeFile(path, kMediaFileLimit), Filename(path));
        if (!logoStream.empty()) builder.AddLogo(logoStream, Filename(options.Logo));
        // After the adding, which fills the name lists, and before Finish, so that the finished
        // file gets the recorded names.
        recorded.KeepIn(builder.Settings);
        summary.Pictures = builder.Settings.PicCommaList.size();
        builder.Finish();
    });
    summary.Sounds = sounds.size();
    std::error_code ignored;
    summary.Bytes = fs::file_size(summary.Output, ignored);
    summary.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

std::string SummaryLine(const BuildSummary& summary) {
    const auto count = [](std::size_t n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    char size[64];
    // A megabyte is 1,000,000 bytes here: 12,400,000 bytes are shown as 12.4 MB.
    std::snprintf(size, sizeof size, "%.1f MB in %.1f s", static_cast<double>(summary.Bytes) / 1e6,
                  summary.Seconds);
    return "wrote " + summary.Output + ": " + count(summary.Pictures, "picture") +
           (summary.Skipped ? " (" + std::to_string(summary.Skipped) + " skipped)" : "") + ", " +
           count(summary.Sounds, "sound") + ", " + size;
}
