#pragma once
#include <string>

#include "platform/system/FileHandle.h"

// The mark a private directory carries inside. Its owner holds an exclusive flock on it for
// the directory's life; the kernel lets go when the owner ends, however it ends and from
// whatever PID namespace, so a mark that can be locked names an owner that is gone. Its
// text, the owner's pid, is for people only. A stored name never holds ":", so no extracted
// item can take its place.
inline constexpr const char* kOwnerMarkName = "owner:lock";

// Puts the mark into the open directory `dirFd`, locked before it appears under its name,
// and returns it: the directory lives while this stays open. Throws Exception with the
// reason when it cannot.
TFileHandle PlaceOwnerMark(int dirFd);

// Removes the directories named "tolvex-XXXXXX" in `base` that belong to this user and whose
// mark can be locked, each whole with everything under it or not at all; returns how many
// went. Links, other users' directories and those without a mark (one being made this
// moment, or not ours) are never touched.
int RemoveStaleDirectories(const std::string& base);
