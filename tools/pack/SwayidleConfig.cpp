#include "SwayidleConfig.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "Files.h"
#include "platform/system/Errors.h"
#include "platform/system/FileReplace.h"

namespace fs = std::filesystem;

namespace {

// A quoted word for `sh -c`: nothing inside single quotes is special but the quote itself,
// which closes, comes as \' and opens again.
std::string ShellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A double-quoted word for swayidle's split, which expands $ and ` and takes \ as an escape
// there.
std::string SplitQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Command(const std::string& saverPath) {
    for (const unsigned char c : saverPath)
        if (c < 0x20 || c == 0x7F)
            throw Exception("the path " + ShellQuoted(saverPath) +
                            " holds a control character or a line break; swayidle cannot "
                            "run it");
    return SplitQuoted(ShellQuoted(saverPath) + " /s");
}

// Whether `line` is "timeout DIGITS " followed by exactly `command`.
bool IsEntry(std::string_view line, std::string_view command) {
    constexpr std::string_view kTimeout = "timeout ";
    if (!line.starts_with(kTimeout)) return false;
    line.remove_prefix(kTimeout.size());
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || line[digits] != ' ') return false;
    return line.substr(digits + 1) == command;
}

// Calls `each(line, end)` for every line of `text`, `end` being its "\n" ("" for a last line
// without one).
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) return each(text, std::string_view());
        each(text.substr(0, newline), text.substr(newline, 1));
        text.remove_prefix(newline + 1);
    }
}

fs::path ConfigFile() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (configHome && *configHome) {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            throw Exception(
                "neither XDG_CONFIG_HOME nor HOME is set: there is no swayidle "
                "configuration to change");
        base = fs::path(home) / ".config";
    }
    // A link there is read through but replaced when written, so that whatever it leads to is
    // never written.
    return base / "swayidle" / "config";
}

std::string ReadConfig(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error) ? ReadWholeFile(file.string(), kTextFileLimit) : std::string();
}

void WriteConfig(const fs::path& file, const std::string& text) {
    std::error_code error;
    const bool exists = fs::exists(file, error);
    const fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (exists && (::access(file.c_str(), W_OK) != 0 ||
                   (fs::status(file).permissions() & writable) == fs::perms::none))
        throw Exception(file.string() + ": the file is read-only; it is left as it was");
    fs::create_directories(file.parent_path());
    ReplaceFile(file.string(), text);
}

// The saver swayidle is to run: one canonical path, however it was named.
std::string SaverPath(const std::string& saverFile) {
    return fs::weakly_canonical(fs::absolute(saverFile)).string();
}

}  // namespace

std::string SwayidleEntry(const std::string& saverPath, int idleSeconds) {
    if (idleSeconds < 1) throw Exception("the idle time must be at least 1 second");
    return "timeout " + std::to_string(idleSeconds) + " " + Command(saverPath);
}

std::string WithSwayidleEntry(const std::string& config, const std::string& saverPath,
                              int idleSeconds) {
    const std::string command = Command(saverPath);
    const std::string entry = SwayidleEntry(saverPath, idleSeconds);
    std::string result;
    bool placed = false;
    ForEachLine(config, [&](std::string_view line, std::string_view end) {
        if (!IsEntry(line, command)) {
            result.append(line).append(end);
        } else if (!placed) {
            result.append(entry).append(end.empty() ? "\n" : end);
            placed = true;
        }
    });
    if (!placed) {
        if (!result.empty() && !result.ends_with('\n')) result += '\n';
        result += entry + "\n";
    }
    return result;
}

std::string WithoutSwayidleEntry(const std::string& config, const std::string& saverPath) {
    const std::string command = Command(saverPath);
    std::string result;
    ForEachLine(config, [&](std::string_view line, std::string_view end) {
        if (!IsEntry(line, command)) result.append(line).append(end);
    });
    return result;
}

void RegisterWithSwayidle(const std::string& saverFile, int idleSeconds, std::ostream& log) {
    const std::string path = SaverPath(saverFile);
    if (::access(path.c_str(), X_OK) != 0) throw Exception(path + ": not a program that can run");
    const fs::path file = ConfigFile();
    const std::string before = ReadConfig(file);
    const std::string after = WithSwayidleEntry(before, path, idleSeconds);
    if (after == before) {
        log << path << " starts after " << idleSeconds << " s in " << file.string() << " already\n";
        return;
    }
    WriteConfig(file, after);
    log << "swayidle starts " << path << " after " << idleSeconds << " s idle (" << file.string()
        << "); it reads the file when it starts\n";
}

void UnregisterFromSwayidle(const std::string& saverFile, std::ostream& log) {
    const std::string path = SaverPath(saverFile);
    const fs::path file = ConfigFile();
    const std::string before = ReadConfig(file);
    const std::string after = WithoutSwayidleEntry(before, path);
    if (after == before) {
        log << path << " is not in " << file.string() << "\n";
        return;
    }
    WriteConfig(file, after);
    log << "took " << path << " out of " << file.string() << "\n";
}
