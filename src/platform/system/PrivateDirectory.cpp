#include "platform/system/PrivateDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/system/Errors.h"
#include "platform/system/StaleDirectories.h"

namespace {

// A name that stays inside the directory: one component, not "." or "..".
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Directories still in use when the program ends without unwinding (exit from a library
// that lost its display, say) are removed on the way out all the same.
std::mutex liveMutex;
std::set<TPrivateDirectory*>& Live() {
    static std::set<TPrivateDirectory*> live;
    return live;
}
void RemoveLiveDirectories() {
    std::lock_guard lock(liveMutex);
    for (TPrivateDirectory* dir : Live()) dir->RemoveAll();
}

}  // namespace

TFileWriter::~TFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void TFileWriter::Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw Exception("Cannot write file " + path_);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string TPrivateDirectory::Base() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if (base.back() != '/') base += '/';
    return base;
}

TPrivateDirectory::TPrivateDirectory() {
    const std::string base = Base();
    std::string pattern = base + "tolvex-XXXXXX";
    if (!::mkdtemp(pattern.data()))  // mode 0700
        throw Exception("Cannot create a private directory in " + base + ": " +
                        std::strerror(errno));
    fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        ::rmdir(pattern.c_str());
        throw Exception("Cannot create a private directory in " + base + ": " +
                        std::strerror(error));
    }
    path_ = pattern + '/';
    // The owner's mark lets a later start remove what a killed process left behind; a
    // stored name never holds ":", so no extracted item can take its place.
    try {
        const std::string mark = OwnerMark();
        Create(kOwnerMarkName).Write(mark.data(), mark.size());
    } catch (...) {
        RemoveAll();
        throw;
    }
    std::lock_guard lock(liveMutex);
    Live().insert(this);
    // Hooked after the set exists, so that the set is still there when the hook runs.
    [[maybe_unused]] static const bool hooked = std::atexit(RemoveLiveDirectories) == 0;
}

TPrivateDirectory::~TPrivateDirectory() {
    {
        std::lock_guard lock(liveMutex);
        Live().erase(this);
    }
    RemoveAll();
}

void TPrivateDirectory::RemoveAll() {
    if (fd_ < 0) return;
    // Only plain files are ever made here; whatever else appeared is left alone.
    std::vector<std::string> names = EntriesOf(fd_);
    std::erase_if(names, [](const std::string& name) { return !IsPlainName(name); });
    for (const std::string& name : names) ::unlinkat(fd_, name.c_str(), 0);
    ::close(fd_);
    fd_ = -1;
    ::rmdir(path_.c_str());
}

TFileWriter TPrivateDirectory::Create(std::string_view name) {
    const std::string path = path_ + std::string(name);
    if (!IsPlainName(name)) throw Exception("Cannot create file " + path);
    const int fd = ::openat(fd_, std::string(name).c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw Exception("Cannot create file " + path);
    return TFileWriter(fd, path);
}

bool TPrivateDirectory::Remove(std::string_view name) {
    return IsPlainName(name) && ::unlinkat(fd_, std::string(name).c_str(), 0) == 0;
}
