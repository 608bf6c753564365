#include "SwayidleConfig.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Files.h"
#include "content/ContentFile.h"
#include "platform/system/Errors.h"
#include "platform/system/FileReplace.h"

namespace fs = std::filesystem;

namespace {

const char* const kSystemConfig = "/etc/swayidle/config";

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

// The saver a line of ours runs: `line` is "timeout DIGITS " and a command exactly as Command
// writes it; nothing for any other line.
std::optional<std::string> EntrySaver(std::string_view line) {
    constexpr std::string_view kTimeout = "timeout ";
    if (!line.starts_with(kTimeout)) return std::nullopt;
    line.remove_prefix(kTimeout.size());
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || line[digits] != ' ') return std::nullopt;
    const std::string_view command = line.substr(digits + 1);
    if (command.size() < 2 || command.front() != '"' || command.back() != '"') return std::nullopt;
    std::string shell;  // swayidle's split undone
    const std::string_view inner = command.substr(1, command.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
        shell += inner[i];
    }
    constexpr std::string_view kMode = " /s";
    if (!shell.ends_with(kMode)) return std::nullopt;
    shell.resize(shell.size() - kMode.size());
    if (shell.size() < 2 || shell.front() != '\'' || shell.back() != '\'') return std::nullopt;
    std::string path;  // the shell's quotes undone
    const std::string_view quoted = std::string_view(shell).substr(1, shell.size() - 2);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted.substr(i).starts_with("'\\''")) {
            path += '\'';
            i += 3;
        } else {
            path += quoted[i];
        }
    }
    // Only what Command gives back as it stands: any other quoting is someone else's line.
    try {
        if (Command(path) == command) return path;
    } catch (const Exception&) {
    }
    return std::nullopt;
}

// Whether `path` holds a slideshow of ours, which a line of another saver of ours runs.
bool IsSaverFile(const std::string& path) {
    try {
        TContentFile(path).RequireTrailer();
        return true;
    } catch (const std::exception&) {
        return false;
    }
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

// What swayidle would load, and where we write: that file, unless it is the system's, which
// stands for every user; then the user's own file, made from it, which swayidle loads before it.
struct ConfigFiles {
    fs::path Read;  // empty when there is none
    fs::path Write;
};

// swayidle reads the first of these that exists; the system's file is
// $TOLVEX_SWAYIDLE_SYSTEM_CONFIG when a test or an unusual install names another.
ConfigFiles FindConfig() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value ? std::string(value) : std::string();
    };
    const std::string configHome = variable("XDG_CONFIG_HOME");
    const std::string home = variable("HOME");
    if (configHome.empty() && home.empty())
        throw Exception(
            "neither XDG_CONFIG_HOME nor HOME is set: there is no swayidle configuration to "
            "change");
    const fs::path own = (configHome.empty() ? fs::path(home) / ".config" : fs::path(configHome)) /
                         "swayidle" / "config";
    const fs::path dotted = home.empty() ? fs::path() : fs::path(home) / ".swayidle" / "config";
    const std::string systemNamed = variable("TOLVEX_SWAYIDLE_SYSTEM_CONFIG");
    const fs::path system = systemNamed.empty() ? fs::path(kSystemConfig) : fs::path(systemNamed);
    std::vector<fs::path> order = {own};
    if (!dotted.empty()) order.push_back(dotted);
    order.push_back(system);
    // swayidle itself takes an XDG_CONFIG_HOME set but empty for a folder and then never looks
    // in ~/.config; ~/.swayidle/config is the one file it reads either way.
    const char* setButEmpty = std::getenv("XDG_CONFIG_HOME");
    const fs::path made = setButEmpty && !*setButEmpty ? dotted : own;
    for (const fs::path& file : order) {
        std::error_code error;
        if (fs::exists(file, error)) return {file, file == system ? made : file};
    }
    return {fs::path(), made};
}

std::string ReadConfig(const fs::path& file) {
    return file.empty() ? std::string() : ReadWholeFile(file.string(), kTextFileLimit);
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

// What the log says of a change: the file, and where it came from when it was the system's.
std::string Where(const ConfigFiles& files) {
    if (files.Read.empty() || files.Read == files.Write) return files.Write.string();
    return files.Write.string() + ", made as a copy of the system's " + files.Read.string() +
           ", which swayidle reads no more for this user";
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
                              int idleSeconds,
                              const std::function<bool(const std::string&)>& isSaver,
                              std::vector<std::string>* displaced) {
    const std::string command = Command(saverPath);
    const std::string entry = SwayidleEntry(saverPath, idleSeconds);
    std::string result;
    bool placed = false;
    ForEachLine(config, [&](std::string_view line, std::string_view end) {
        const std::optional<std::string> saver =
            IsEntry(line, command) ? saverPath : EntrySaver(line);
        const bool ours = saver && (*saver == saverPath || (isSaver && isSaver(*saver)));
        if (!ours) {
            result.append(line).append(end);
            return;
        }
        if (*saver != saverPath && displaced) displaced->push_back(*saver);
        if (!placed) {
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
    const ConfigFiles files = FindConfig();
    const std::string before = ReadConfig(files.Read);
    std::vector<std::string> displaced;
    const std::string after = WithSwayidleEntry(before, path, idleSeconds, IsSaverFile, &displaced);
    if (after == before) {
        log << path << " starts after " << idleSeconds << " s in " << files.Read.string()
            << " already\n";
        return;
    }
    WriteConfig(files.Write, after);
    log << "swayidle starts " << path << " after " << idleSeconds << " s idle (" << Where(files)
        << ")";
    for (std::size_t i = 0; i < displaced.size(); ++i)
        log << (i == 0 ? ", in place of " : " and ") << displaced[i];
    log << "; it reads the file when it starts\n";
}

void UnregisterFromSwayidle(const std::string& saverFile, std::ostream& log) {
    const std::string path = SaverPath(saverFile);
    const ConfigFiles files = FindConfig();
    const std::string before = ReadConfig(files.Read);
    const std::string after = WithoutSwayidleEntry(before, path);
    if (after == before) {
        log << path << " is not in " << (files.Read.empty() ? files.Write : files.Read).string()
            << "\n";
        return;
    }
    WriteConfig(files.Write, after);
    log << "took " << path << " out of " << Where(files) << "\n";
}
