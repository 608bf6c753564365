#include "platform/system/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/system/Errors.h"
#include "platform/system/posix/Descriptor.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& target, int error) {
    throw Exception(target + ": " + std::strerror(error));
}

// A hidden name beside the target that nobody can guess ahead, short enough for any folder.
std::string TemporaryName(const fs::path& target) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                  static_cast<unsigned>(std::random_device()()));
    std::string name = ".";
    name.append(target.filename().string(), 0, 200).append(suffix);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    return (folder / name).string();
}

}  // namespace

TFileReplacement::TFileReplacement(std::string target, TReplaceMode mode)
    : target_(std::move(target)) {
    const fs::path path(target_);
    struct stat old {};
    const bool exists = ::lstat(target_.c_str(), &old) == 0;
    if ((exists && S_ISDIR(old.st_mode)) || !path.has_filename())
        throw Exception(target_ + ": is a directory");
    if (exists && S_ISREG(old.st_mode) && !mode.Always) {
        mode_ = static_cast<fs::perms>(old.st_mode & 07777);
        // Root editing a user's file leaves it the user's.
        if (::geteuid() == 0) {
            owner_ = static_cast<int>(old.st_uid);
            group_ = static_cast<int>(old.st_gid);
        }
    } else {
        mode_ = mode.New;
    }
    // What takes a link's place may hold what was read through it: it is shown to no more
    // people than the link's target was.
    struct stat linked {};
    if (exists && S_ISLNK(old.st_mode) && !mode.Always && ::stat(target_.c_str(), &linked) == 0 &&
        S_ISREG(linked.st_mode))
        mode_ = static_cast<fs::perms>(linked.st_mode & 0777);
    // Made no wider than it will be: the umask can only narrow it, and Commit sets it exactly.
    const mode_t made = mode_ ? static_cast<mode_t>(*mode_) & 0777 : 0666;
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = TemporaryName(path);
        file_ = TFileHandle(
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made));
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) {
        const int error = errno;
        temporary_.clear();
        Fail(target_, error);
    }
}

TFileReplacement::~TFileReplacement() {
    file_.Close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void TFileReplacement::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(Fd(file_), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) Fail(target_, errno);
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

void TFileReplacement::Commit() {
    // The owner first: changing it clears the set-id bits the mode may carry.
    const int fd = Fd(file_);
    if (owner_ >= 0 && ::fchown(fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0)
        Fail(target_, errno);
    if (mode_ && ::fchmod(fd, static_cast<mode_t>(*mode_)) != 0) Fail(target_, errno);
    if (::fsync(fd) != 0) Fail(target_, errno);
    // Closed by hand, for its error: a write the disk refused may only show here.
    const int closed = ::close(static_cast<int>(file_.Release()));
    if (closed != 0) Fail(target_, errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(target_, errno);
    temporary_.clear();
}

void ReplaceFile(const std::string& target, std::string_view bytes, TReplaceMode mode) {
    TFileReplacement file(target, mode);
    file.Write(bytes);
    file.Commit();
}
