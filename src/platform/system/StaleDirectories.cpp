#include "platform/system/StaleDirectories.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Field 22 of /proc/<pid>/stat, after the command name, which may hold blanks and ")".
std::optional<unsigned long long> StartTime(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // State is field 3; the start time is 19 fields after it.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i < 22) continue;
        unsigned long long ticks = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
        if (error == std::errc()) return ticks;
    }
    return std::nullopt;
}

// The text of the mark file in the directory `dirFd`, read without following a link.
std::optional<std::string> ReadMark(int dirFd) {
    const int fd = ::openat(dirFd, kOwnerMarkName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 64) {
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) text.emplace(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool IsExtractionName(std::string_view name) {
    return name.size() == 13 && name.starts_with("tolvex-");
}

// Empties and removes the directory `name` of `base`, never leaving it: every entry is
// unlinked where it is, so a link inside goes and what it points to stays.
bool RemoveDirectory(int baseFd, int dirFd, const std::string& name) {
    const std::vector<std::string> entries = EntriesOf(dirFd);
    for (const std::string& entry : entries) ::unlinkat(dirFd, entry.c_str(), 0);
    return ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

std::vector<std::string> EntriesOf(int dirFd) {
    std::vector<std::string> names;
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return names;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string OwnerMark() {
    const long pid = ::getpid();
    return std::to_string(pid) + " " + std::to_string(StartTime(pid).value_or(0)) + "\n";
}

bool OwnerIsGone(std::string_view mark) {
    long pid = 0;
    unsigned long long started = 0;
    const char* end = mark.data() + mark.size();
    auto [at, error] = std::from_chars(mark.data(), end, pid);
    if (error != std::errc() || pid <= 0) return false;
    if (at < end && *at == ' ') std::from_chars(at + 1, end, started);
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    // The pid lives (or is someone else's): it is ours only if it started when ours did.
    const auto now = StartTime(pid);
    return started != 0 && now && *now != started;
}

int RemoveStaleDirectories(const std::string& base) {
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) return 0;
    std::vector<std::string> names = EntriesOf(baseFd);
    std::erase_if(names, [](const std::string& name) { return !IsExtractionName(name); });
    int removed = 0;
    for (const std::string& name : names) {
        const int dirFd =
            ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0) continue;
        struct stat info {};
        const bool ours = ::fstat(dirFd, &info) == 0 && info.st_uid == ::getuid();
        const std::optional<std::string> mark = ours ? ReadMark(dirFd) : std::nullopt;
        if (mark && OwnerIsGone(*mark) && RemoveDirectory(baseFd, dirFd, name)) ++removed;
        ::close(dirFd);
    }
    ::close(baseFd);
    return removed;
}
