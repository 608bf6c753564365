#include "platform/system/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/system/IniText.h"
#include "platform/system/Stream.h"
#include "platform/system/TextCodecs.h"

namespace {

// Settings files are a few lines; anything far larger is not one of ours.
constexpr std::uint64_t MaxIniBytes = 1 << 20;

// The file's text; empty when it is missing, nothing when it cannot be read.
std::optional<std::string> LoadIni(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (error) return std::nullopt;
        return std::string();
    }
    try {
        // A FIFO or a device in the file's place is refused, never waited on.
        return ReadWholeFile(file, MaxIniBytes);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

// Writes `text` to a new file beside `target` and renames it over `target`, so that a failure
// at any point leaves the old file whole. `existing` gives the mode and owner to keep.
bool ReplaceFile(const std::string& target, std::string_view text, const struct stat* existing) {
    const std::filesystem::path path(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden = ".";
        hidden.append(path.filename().string())
            .append(".")
            .append(std::to_string(::getpid()))
            .append("-")
            .append(std::to_string(attempt))
            .append(".tmp");
        const std::string temporary = (path.parent_path() / hidden).string();
        // 0666 through the umask, as a new file gets; an old file's mode is put back below.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        bool ok = WriteAll(fd, text);
        if (ok && existing) {
            // Root editing a user's file leaves it the user's; anyone else keeps it as theirs.
            const bool sameOwner = ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
            static_cast<void>(sameOwner);
            ok = ::fchmod(fd, existing->st_mode & 07777) == 0;
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

}  // namespace

std::optional<std::string> IniReadString(const std::string& file, const std::string& section,
                                         const std::string& key) {
    const auto text = LoadIni(file);
    if (!text) return std::nullopt;
    return IniTextValue(*text, section, key);
}

std::int32_t IniReadInteger(const std::string& file, const std::string& section,
                            const std::string& key, std::int32_t fallback) {
    const auto value = IniReadString(file, section, key);
    return value ? StrToIntDef(*value, fallback) : fallback;
}

bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    // What we write is data: a line break or "=" would make other lines or keys of it.
    const auto breaksLines = [](const std::string& s) {
        return s.find_first_of("\r\n") != std::string::npos;
    };
    if (breaksLines(section) || breaksLines(key) || breaksLines(value) ||
        key.find('=') != std::string::npos || section.find(']') != std::string::npos)
        return false;
    // A link stays a link: its target is edited.
    std::error_code error;
    std::string target = file;
    if (std::filesystem::is_symlink(file, error)) {
        target = std::filesystem::canonical(file, error).string();
        if (error) return false;
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // A file the user may not write is refused, not replaced by a new one beside it.
    if (exists && (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;
    // A file we cannot read would be lost by writing it anew.
    const auto text = LoadIni(target);
    if (!text) return false;
    const std::string edited = IniTextWithValue(*text, section, key, value);
    if (exists && edited == *text) return true;
    return ReplaceFile(target, edited, exists ? &info : nullptr);
}
