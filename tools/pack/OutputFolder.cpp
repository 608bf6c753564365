/*
 * Fills an output folder and takes back what it made unless Commit succeeds. A missing folder is
 * built under a temporary name beside its final place and renamed at Commit; an existing one is
 * filled directly. Files and subfolders are made relative to open descriptors, and the lists of
 * made names tell the destructor what to remove. CheckFree belongs before the first Create, and
 * Commit after the last write.
 */
#include "OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw Exception(path + ": " + std::strerror(error));
}

}  // namespace

TNewFile::~TNewFile() { ::close(fd_); }

void TNewFile::Write(std::string_view bytes) {
    // write may take only part of the bytes, so the rest is offered again; an interrupted call is
    // repeated.
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) Fail(path_, errno);
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

TOutputFolder::TOutputFolder(const std::string& dir, bool force) : dir_(dir) {
    struct stat info {};
    bool fresh = false;
    if (::stat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) Fail(dir, errno);
        fresh = true;
    } else if (!S_ISDIR(info.st_mode)) {
        throw Exception(dir + ": is not a folder");
    } else {
        std::error_code error;
        const bool empty = fs::is_empty(dir, error);
        if (error) Fail(dir, error.value());
        if (!empty && !force)
            throw Exception(dir +
                            ": the folder already holds files (extract into a new or empty "
                            "folder, or add --force to add to it)");
    }
    if (fresh) {
        fs::path target(dir);
        if (!target.has_filename()) target = target.parent_path();  // "out/"
        dir_ = target.string();
        fs::path parent = target.parent_path();
        if (parent.empty()) parent = ".";
        std::error_code error;
        fs::create_directories(parent, error);
        // In the same parent, so that the rename in Commit stays within one file system. mkdtemp
        // fills in the X's in place.
        std::string pattern = (parent / ".tolvex-extract-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail(parent.string(), errno);
        fresh_ = pattern;
    }
    root_ =
        ::open(fresh_.empty() ? dir.c_str() : fresh_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_ < 0) {
        // rmdir may change errno, so it is saved first. No destructor runs when a constructor
        // throws, hence the clean-up here.
        const int error = errno;
        if (!fresh_.empty()) ::rmdir(fresh_.c_str());
        Fail(dir, error);
    }
}

TOutputFolder::~TOutputFolder() {
    if (!committed_) {
        // Files go before folders, because AT_REMOVEDIR takes only empty ones.
        for (auto it = madeFiles_.rbegin(); it != madeFiles_.rend(); ++it)
            ::unlinkat(root_, it->c_str(), 0);
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it)
            ::unlinkat(root_, it->c_str(), AT_REMOVEDIR);
        if (!fresh_.empty()) ::rmdir(fresh_.c_str());
    }
    for (const auto& [name, fd] : folders_) ::close(fd);
    ::close(root_);
}

void TOutputFolder::CheckFree(const std::vector<std::string>& paths) const {
    for (const auto& path : paths) {
        struct stat info {};
        // As links are not followed, a dangling link also counts as a taken name.
        if (::fstatat(root_, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            throw Exception(dir_ + "/" + path + ": already exists (nothing was written)");
    }
}

int TOutputFolder::Subfolder(const std::string& folder) {
    if (folder.empty()) return root_;
    if (const auto it = folders_.find(folder); it != folders_.end()) return it->second;
    const std::string path = dir_ + "/" + folder;
    // A subfolder that was already there is not recorded, so the clean-up leaves it in place.
    if (::mkdirat(root_, folder.c_str(), 0777) == 0)
        madeFolders_.push_back(folder);
    else if (errno != EEXIST)
        Fail(path, errno);
    // A link in the subfolder's place would send the files elsewhere.
    const int fd = ::openat(root_, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    folders_.emplace(folder, fd);
    return fd;
}

TNewFile TOutputFolder::Create(const std::string& folder, const std::string& name) {
    const int parent = Subfolder(folder);
    const std::string relative = folder.empty() ? name : folder + "/" + name;
    const int fd =
        ::openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) Fail(dir_ + "/" + relative, errno);
    // Recorded only once O_EXCL has shown the file to be new, so the clean-up does not delete one
    // that stood there before.
    madeFiles_.push_back(relative);
    return TNewFile(fd, dir_ + "/" + relative);
}

void TOutputFolder::Commit() {
    if (!fresh_.empty()) {
        // mkdtemp made it private; the folder gets the mode any new folder would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 the mode becomes 0755.
        if (::chmod(fresh_.c_str(), 0777 & ~mask) != 0) Fail(fresh_, errno);
        // Over a missing or still empty folder only: anything else stays as it was.
        if (::rename(fresh_.c_str(), dir_.c_str()) != 0) Fail(dir_, errno);
    }
    // Set last: if chmod or rename fails, the destructor still cleans up.
    committed_ = true;
}
