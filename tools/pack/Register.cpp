#include "Register.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Files.h"
#include "XScreenSaverList.h"
#include "content/ContentFile.h"
#include "platform/system/Errors.h"
#include "platform/system/FileReplace.h"

namespace fs = std::filesystem;

namespace {

// Where the daemon keeps its own list when the user has none; a test or an unusual install
// names another file.
const char* const kDaemonDefaults = "/etc/X11/app-defaults/XScreenSaver";

fs::path Home() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw Exception("HOME is not set: there is no ~/.xscreensaver to change");
    return home;
}

// The file the daemon reads. A link there is read through but replaced when written, so that
// whatever it points to is never written.
fs::path SettingsFile() { return Home() / ".xscreensaver"; }

std::string ReadSettings(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error) ? ReadWholeFile(file.string(), kTextFileLimit) : std::string();
}

// The daemon's own list, which a new list starts from; empty when the daemon has none.
std::string DaemonDefaults() {
    const char* named = std::getenv("TOLVEX_XSCREENSAVER_DEFAULTS");
    const std::string file = named && *named ? named : kDaemonDefaults;
    std::error_code error;
    if (!fs::exists(file, error)) return {};
    return ProgramsValue(ReadWholeFile(file, kTextFileLimit)).value_or(std::string());
}

// Marked read-only (also for root, who could write it anyway) or not writable by this user.
bool MayWrite(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

void WriteSettings(const fs::path& file, const std::string& text) {
    std::error_code error;
    const bool exists = fs::exists(file, error);
    if (exists && !MayWrite(file)) throw Exception(file.string() + ": is read-only: not changed");
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!MayWrite(folder))
        throw Exception(file.string() + ": its folder " + folder.string() +
                        " is not writable: not changed");
    ReplaceFile(file.string(), text);
}

// The path the daemon is to run: absolute, since it starts programs from anywhere, and
// canonical, so that every spelling of it is one saver.
std::string ProgramPath(const std::string& saverFile) {
    const fs::path path = fs::absolute(saverFile).lexically_normal();
    if (::access(path.c_str(), X_OK) != 0 || fs::is_directory(path))
        throw Exception(path.string() + ": not a program that can run");
    return fs::canonical(path).string();
}

// Whether an entry's program is the saver at `path` (canonical): spelled so, or another
// spelling of it (relative ones are taken from the home folder, where the daemon starts).
ProgramTest Is(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return [path, name, home = Home()](const std::string& program) {
        if (program == path) return true;
        if (program.find('/') == std::string::npos || fs::path(program).filename() != name)
            return false;
        std::error_code error;
        const fs::path found = fs::weakly_canonical(home / program, error);
        return !error && found == path;
    };
}

std::string EntryName(const std::string& path) {
    TContentFile file(path);
    const std::optional<TContentTrailer> trailer = file.ReadTrailer();
    if (!trailer) throw Exception(path + ": not a saver file (no slideshow behind the program)");
    TSSFileLocations settings;
    file.LoadSettings(settings, trailer->SettingsOffset);
    return "Tolvex: " +
           (settings.Title.empty() ? fs::path(path).filename().string() : settings.Title);
}

void TellPlace(std::ostream& log, std::size_t place) {
    log << "it is program " << place << " of the list: `xscreensaver-command -select " << place
        << "` shows it\n";
}

}  // namespace

void RegisterSaver(const std::string& saverFile, std::ostream& log) {
    const std::string path = ProgramPath(saverFile);
    const std::string name = EntryName(path);
    const std::string entry = ListEntry(name, path);
    const fs::path file = SettingsFile();
    const std::string before = ReadSettings(file);
    const ProgramTest ours = Is(path);
    if (const auto place = ProgramPlace(before, ours)) {
        log << path << " is listed in " << file.string() << " already\n";
        TellPlace(log, *place);
        return;
    }
    const std::string after =
        WithEntry(before, entry, ProgramsValue(before) ? std::string() : DaemonDefaults());
    WriteSettings(file, after);
    log << "listed \"" << name << "\" (" << path << ") in " << file.string() << "\n";
    TellPlace(log, ProgramPlace(after, ours).value_or(0));
}

void UnregisterSaver(const std::string& saverFile, std::ostream& log) {
    const fs::path given = fs::absolute(saverFile).lexically_normal();
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(given, error);
    const std::string path = error ? given.string() : canonical.string();
    const fs::path file = SettingsFile();
    const std::string before = ReadSettings(file);
    const ProgramTest ours = Is(path);
    if (!ProgramPlace(before, ours)) {
        log << path << " is not listed in " << file.string() << "\n";
        return;
    }
    WriteSettings(file, WithoutProgram(before, ours));
    log << "took " << path << " out of " << file.string() << "\n";
}
