#pragma once
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/system/Stream.h"  // ReadWholeFile

// What a saver file is given: everyone may read and run it.
inline constexpr std::filesystem::perms ExecutableMode =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;

// Writes `output` through a new file beside it (FileReplace.h), renamed into place only when
// `write` returns: a failed build leaves no half-written file, and a link at `output` is
// replaced, not written through. The result gets `mode`, executable by default, as the saver
// must be. Throws Exception when `output` is a directory or cannot be written.
void WriteOutputFile(const std::string& output, const std::function<void(std::ostream&)>& write,
                     std::filesystem::perms mode = ExecutableMode);
