/*
 * Keeps an editable show in memory and carries it to and from a project folder, a saver file taken
 * apart, and the options of a build. Open decides what a folder is by looking for settings.json
 * and then for pictures.txt: a plain folder of pictures, a project written by Save, or the output
 * of extract. List entries go through Stored on the way out and ReadList on the way in, so the two
 * have to stay each other's reverse. Setting changes are tried on a copy first, and ToBuildOptions
 * passes on just what differs from a new project's settings.
 */
#include "MakerProject.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "Extract.h"
#include "ItemNames.h"
#include "PictureFile.h"
#include "SettingsJson.h"
#include "platform/system/Errors.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Stream.h"
#include "platform/system/TextCodecs.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "settings.json";

// Both a new project and the comparison in ToBuildOptions start from here, so a setting nobody
// touched compares equal and is not passed to the build.
TSSFileLocations NewSettings() {
    TSSFileLocations settings;
    SetBuildDefaults(settings, 1080);
    return settings;
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

// A path as a list file keeps it: relative where it lies inside the project folder, so that
// the folder can be moved whole.
std::string Stored(const fs::path& dir, const std::string& path) {
    // Worked out on the text alone, without looking at the disk. With dir /shows/a,
    // /shows/a/img/1.jpg is stored as img/1.jpg, while /shows/b/2.jpg would become ../b/2.jpg and
    // is therefore kept in full.
    const fs::path relative = fs::path(path).lexically_proximate(dir);
    const std::string text = relative.string();
    return text.rfind("..", 0) == 0 ? path : text;
}

std::string ListText(const fs::path& dir, const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& path : paths) {
        // ReadList splits at line breaks, so such a name would come back as two paths.
        if (path.find('\n') != std::string::npos)
            throw Exception(path + ": a line break in a file name cannot be kept in a list");
        text += Stored(dir, path) + "\n";
    }
    return text;
}

// A project may come out of someone else's archive: its files are read only as they stand,
// never through a link, and written as new files put in their place.
std::string ReadProjectFile(const fs::path& file) {
    return ReadWholeFile(file.string(), kTextFileLimit, TLinks::Refuse);
}

// Whether the name is taken, by a file or by a link (which the reading then refuses).
bool Present(const fs::path& file) {
    // symlink_status looks at the link itself, so a link to nothing still counts as present. So
    // does a file whose state cannot be read: the reading then reports it instead of Open taking
    // the file for absent.
    std::error_code error;
    return fs::symlink_status(file, error).type() != fs::file_type::not_found;
}

std::vector<std::string> ReadList(const fs::path& file, const fs::path& dir) {
    std::vector<std::string> paths;
    const std::string text = ReadProjectFile(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line break; start then ends up past the text and the loop
        // stops. Empty lines are skipped, so "a.jpg", an empty line and "b.jpg" give two paths.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty())
            paths.push_back(fs::path(line).is_absolute() ? line : (dir / line).string());
        start = end + 1;
    }
    return paths;
}

}  // namespace

MakerProject::MakerProject() : Settings(NewSettings()) {}

void MakerProject::AddFolder(const std::string& dir, bool recursive) {
    AddFiles(PicturesInFolder(dir, PictureOrder::ByName, recursive));
}

void MakerProject::AddFiles(const std::vector<std::string>& paths) {
    // The set catches repeats inside `paths` as well as pictures already listed. Paths are
    // compared as text, so a.jpg and ./a.jpg count as two.
    std::set<std::string> have;
    for (const auto& picture : Pictures) have.insert(picture.Path);
    for (const auto& path : paths)
        if (have.insert(path).second) Pictures.push_back({path});
}

void MakerProject::SortBy(PictureOrder order) {
    const auto byName = [](const MakerPicture& a, const MakerPicture& b) {
        return NaturalLess(FileName(a.Path), FileName(b.Path));
    };
    if (order == PictureOrder::ByName) {
        std::stable_sort(Pictures.begin(), Pictures.end(), byName);
        return;
    }
    std::vector<std::pair<std::string, MakerPicture>> dated;
    // Each date is read once here, not again in every comparison. std::move is only a cast, so
    // DateTaken still sees the path whichever argument is evaluated first.
    for (auto& picture : Pictures) dated.emplace_back(DateTaken(picture.Path), std::move(picture));
    std::stable_sort(dated.begin(), dated.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : byName(a.second, b.second);
    });
    for (std::size_t i = 0; i < dated.size(); ++i) Pictures[i] = std::move(dated[i].second);
}

std::size_t MakerProject::Move(std::size_t index, int delta) {
    if (index >= Pictures.size()) return index;
    // Signed arithmetic, so that index 0 with delta -1 is clamped to 0 instead of wrapping round.
    // The check above has already dealt with an empty list.
    const auto last = static_cast<long>(Pictures.size()) - 1;
    const auto to =
        static_cast<std::size_t>(std::clamp(static_cast<long>(index) + delta, 0L, last));
    // The rotation shifts the pictures in between by one place and keeps their order. From A B C
    // D, moving index 3 to 1 gives A D B C, and moving index 0 to 2 gives B C A D.
    if (to < index)
        std::rotate(Pictures.begin() + to, Pictures.begin() + index, Pictures.begin() + index + 1);
    else
        std::rotate(Pictures.begin() + index, Pictures.begin() + index + 1,
                    Pictures.begin() + to + 1);
    return to;
}

void MakerProject::Remove(std::size_t index) {
    if (index < Pictures.size()) Pictures.erase(Pictures.begin() + index);
}

std::string MakerProject::Setting(const std::string& path) const {
    return GetPropertyText(ResolvePropertyPath(Settings.Ref(), path));
}

void MakerProject::SetSetting(const std::string& path, const std::string& value) {
    if (FilledByTool(path)) throw Exception(path + ": filled in when the saver file is made");
    // The value goes into a copy that replaces Settings only once it has been accepted, so a
    // refused value leaves the project as it was.
    TSSFileLocations changed = Settings;
    try {
        SetPropertyText(ResolvePropertyPath(changed.Ref(), path), value);
    } catch (const Exception& e) {
        throw Exception(path + " " + value + ": " + e.what());
    }
    Settings = changed;
}

std::vector<int> MakerProject::Styles() const {
    std::vector<int> styles;
    // An item that is not a number becomes -1 instead of stopping the whole list.
    for (const auto item : Settings.EffectCommaList)
        styles.push_back(StrToIntDef(std::string(item), -1));
    return styles;
}

void MakerProject::SetStyles(const std::vector<int>& styles) {
    // A saver file needs at least one, and the build would refuse to start without.
    if (styles.empty()) throw Exception("no transition style ticked");
    std::string text;
    for (const int style : styles) {
        if (!text.empty()) text += ',';
        text += std::to_string(style);
    }
    SetSetting("EffectCommaList", text);
}

BuildOptions MakerProject::ToBuildOptions(const std::string& output) const {
    BuildOptions options;
    options.Output = output;
    for (const auto& picture : Pictures)
        if (!picture.Unreadable) options.Pictures.push_back(picture.Path);
    options.Sounds = Sounds;
    options.Logo = Logo;
    const TSSFileLocations fresh = NewSettings();
    // Values are compared in their text form, the same form that is handed to the build as
    // path=value.
    ForEachProperty(Settings.Ref(), [&](const std::string& path, const TPropertyAt& at) {
        if (FilledByTool(path)) return;
        const std::string value = GetPropertyText(at);
        if (value != GetPropertyText(ResolvePropertyPath(fresh.Ref(), path)))
            options.Settings.push_back(path + "=" + value);
    });
    return options;
}

void MakerProject::Save(const std::string& dir) const {
    const fs::path folder(dir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw Exception(dir + ": cannot make the folder (" + error.message() + ")");
    std::vector<std::string> pictures;
    for (const auto& picture : Pictures) pictures.push_back(picture.Path);
    // Every text first, so that a name no list can hold leaves every file as it was.
    const std::pair<const char*, std::string> files[] = {
        {"pictures.txt", ListText(folder, pictures)},
        {"sounds.txt", ListText(folder, Sounds)},
        {"logo.txt",
         ListText(folder, Logo.empty() ? std::vector<std::string>{} : std::vector{Logo})},
        {kSettingsFile, PropertiesJson(Settings.Ref()).dump(2) + "\n"}};
    // Written in the order of the array, settings.json last. Open looks for that file first, so
    // when an earlier write throws in a new folder, the half-made project is not taken for a saved
    // one.
    for (const auto& [name, text] : files) ReplaceFile((folder / name).string(), text);
}

MakerProject MakerProject::Open(const std::string& path) {
    // Any path that is not a folder stands for the folder that holds it.
    const fs::path folder = fs::is_directory(path) ? fs::path(path) : fs::path(path).parent_path();
    const fs::path settingsFile = folder / kSettingsFile;
    MakerProject project;
    if (!Present(settingsFile)) {
        project.AddFolder(folder.string(), false);
        return project;
    }
    // The text is kept because an extracted folder needs it a second time, for the names of its
    // sounds.
    const std::string json = ReadProjectFile(settingsFile);  // its errors name the file
    try {
        ApplySettingsJson(project.Settings, ParseSettingsJson(json), FilledByTool);
    } catch (const Exception& e) {
        throw Exception(settingsFile.string() + ": " + e.what());
    }
    // Save writes the three lists together, so pictures.txt stands for all of them and the other
    // two are read without asking whether they are there.
    if (Present(folder / "pictures.txt")) {
        project.AddFiles(ReadList(folder / "pictures.txt", folder));
        project.Sounds = ReadList(folder / "sounds.txt", folder);
        const auto logo = ReadList(folder / "logo.txt", folder);
        if (!logo.empty()) project.Logo = logo.front();
        return project;
    }
    // Taken apart by extract: the numbered pictures here, the logo in logo/ and the music in
    // sounds/, under the names extract gives the stored ones.
    for (const auto& picture : PicturesInFolder(folder.string(), PictureOrder::ByName))
        project.Pictures.push_back({picture});
    if (fs::is_directory(folder / "logo")) {
        const auto logos = PicturesInFolder((folder / "logo").string(), PictureOrder::ByName);
        if (!logos.empty()) project.Logo = logos.front();
    }
    // A second record that takes in nothing but the list of sound names: the function passed here
    // says which settings to pass over.
    TSSFileLocations recorded;
    ApplySettingsJson(recorded, ParseSettingsJson(json), [](std::string_view name) {
        return !SameText(name, "SndFileNamesCommaList");
    });
    // Names are matched against the folder read once, and only until every file in it is
    // found: a list of millions of names costs no look-up each and ends early.
    std::set<std::string> present;
    // A missing sounds folder sets the error and leaves the set empty, so the project simply opens
    // without music.
    std::error_code error;
    for (fs::directory_iterator entry(folder / "sounds", error), end; !error && entry != end;
         entry.increment(error))
        present.insert(entry->path().filename().string());
    TNameClaims claims;
    for (const auto name : recorded.SndFileNamesCommaList) {
        if (present.empty()) break;
        const std::string claimed = claims.Claim(VisibleFileName(std::string(name), "sound"));
        // erase finds a name only while its file is unmatched, so a file is added once at most, in
        // the recorded order and not the folder's.
        if (present.erase(claimed))
            project.Sounds.push_back((folder / "sounds" / claimed).string());
    }
    return project;
}

MakerProject MakerProject::OpenSaver(const std::string& saverFile, const std::string& dir) {
    std::ostringstream listing;
    // The listing is collected and dropped; an error in taking the file apart leaves by exception
    // before Open is tried.
    ExtractSaverFile(saverFile, dir, false, listing);
    return Open(dir);
}
