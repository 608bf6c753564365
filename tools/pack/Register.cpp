#include "Register.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Files.h"
#include "XScreenSaverList.h"
#include "content/ContentFile.h"
#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

// The file the daemon reads; a link is followed, so that the link stays.
fs::path SettingsFile() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw Exception("HOME is not set: there is no ~/.xscreensaver to change");
    fs::path file = fs::path(home) / ".xscreensaver";
    std::error_code error;
    if (fs::is_symlink(file, error)) file = fs::canonical(file);
    return file;
}

std::string ReadSettings(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error) ? ReadWholeFile(file.string(), kTextFileLimit) : std::string();
}

void WriteSettings(const fs::path& file, const std::string& text) {
    std::error_code error;
    const fs::perms mode = fs::exists(file, error)
                               ? fs::status(file).permissions()
                               : fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read;
    WriteOutputFile(
        file.string(), [&](std::ostream& out) { out << text; }, mode);
}

// The path the daemon is to run: absolute, since it starts programs from anywhere.
std::string ProgramPath(const std::string& saverFile) {
    return fs::absolute(saverFile).lexically_normal().string();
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

}  // namespace

void RegisterSaver(const std::string& saverFile, std::ostream& log) {
    const std::string path = ProgramPath(saverFile);
    if (::access(path.c_str(), X_OK) != 0) throw Exception(path + ": not a program that can run");
    const std::string name = EntryName(path);
    const fs::path file = SettingsFile();
    const std::string before = ReadSettings(file);
    if (ListsProgram(before, path)) {
        log << path << " is listed in " << file.string() << " already\n";
        return;
    }
    WriteSettings(file, WithProgram(before, name, path));
    log << "listed \"" << name << "\" (" << path << ") in " << file.string() << "\n";
}

void UnregisterSaver(const std::string& saverFile, std::ostream& log) {
    const std::string path = ProgramPath(saverFile);
    const fs::path file = SettingsFile();
    const std::string before = ReadSettings(file);
    if (!ListsProgram(before, path)) {
        log << path << " is not listed in " << file.string() << "\n";
        return;
    }
    WriteSettings(file, WithoutProgram(before, path));
    log << "took " << path << " out of " << file.string() << "\n";
}
