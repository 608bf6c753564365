#pragma once
#include <string>
#include <string_view>

#include "platform/system/FileHandle.h"

// How much of a directory tree one clean-up may walk: a tree deeper or larger than this is
// left as it is, so a hostile one can neither hang the start nor exhaust its memory.
struct TTreeLimits {
    int depth = 16;
    long entries = 100'000;
};

// The directory at `path` opened for a walk, the last component not followed when it is a
// link; no handle when it cannot be opened.
TFileHandle OpenDirectory(const std::string& path);

// Removes everything inside the open directory `dir` but the entry `keep`, subdirectories
// included, each entry removed where it stands: a link goes as a link (to a directory too)
// and what it points to stays. Nothing is removed unless the whole tree is within `limits`
// and every directory in it may be emptied; the entries walked are taken from
// `limits.entries`. False when anything but `keep` is left.
bool EmptyDirectoryTree(const TFileHandle& dir, std::string_view keep, TTreeLimits& limits);
