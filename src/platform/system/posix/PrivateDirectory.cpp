#include "platform/system/PrivateDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/system/DirectoryTree.h"
#include "platform/system/Errors.h"
#include "platform/system/StaleDirectories.h"
#include "platform/system/posix/Descriptor.h"

namespace {

// A name that stays inside the directory: one component, not "." or "..".
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

void TFileWriter::Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(Fd(file_), bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw Exception("Cannot write file " + path_);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::vector<std::string> TPrivateDirectory::Bases() {
    std::vector<std::string> bases;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) bases.emplace_back(tmp);
    bases.emplace_back("/tmp");
    for (std::string& base : bases)
        if (base.back() != '/') base += '/';
    if (bases.size() == 2 && bases[0] == bases[1]) bases.pop_back();
    return bases;
}

std::optional<std::string> TPrivateDirectory::MakeIn(const std::string& base) {
    std::string pattern = base + "tolvex-XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::strerror(errno);  // mode 0700
    dir_ = TFileHandle(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    try {
        if (!dir_) throw Exception(std::strerror(errno));
        mark_ = PlaceOwnerMark(dir_);
    } catch (const Exception& e) {
        dir_.Close();
        ::rmdir(pattern.c_str());
        return e.what();
    }
    path_ = pattern + '/';
    return std::nullopt;
}

void TPrivateDirectory::RemoveAll() {
    if (!dir_) return;
    // The mark goes last, and only with everything else: what cannot go keeps it, and a
    // later start removes the rest once the lock is let go. What is here is our own, made
    // one file per item, so its number is not held to a clean-up's limit.
    TTreeLimits limits{.entries = std::numeric_limits<long>::max()};
    if (EmptyDirectoryTree(dir_, kOwnerMarkName, limits) &&
        ::unlinkat(Fd(dir_), kOwnerMarkName, 0) == 0)
        ::rmdir(path_.c_str());
    dir_.Close();
    mark_.Close();
}

TFileWriter TPrivateDirectory::Create(std::string_view name) {
    const std::string path = path_ + std::string(name);
    if (!IsPlainName(name)) throw Exception("Cannot create file " + path);
    TFileHandle file(::openat(Fd(dir_), std::string(name).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) throw Exception("Cannot create file " + path);
    return TFileWriter(std::move(file), path);
}

bool TPrivateDirectory::Remove(std::string_view name) {
    return dir_ && IsPlainName(name) && ::unlinkat(Fd(dir_), std::string(name).c_str(), 0) == 0;
}
