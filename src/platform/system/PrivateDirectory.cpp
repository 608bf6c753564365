#include "platform/system/PrivateDirectory.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/system/Errors.h"

namespace {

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

TPrivateDirectory::TPrivateDirectory(const std::vector<std::string>& bases) {
    std::string reasons;
    for (const std::string& base : bases) {
        const std::optional<std::string> reason = MakeIn(base);
        if (!reason) break;
        reasons += (reasons.empty() ? "" : ", ") + base + " (" + *reason + ")";
    }
    if (!dir_) throw Exception("Cannot create a private directory in " + reasons);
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
