#pragma once
#include <string>

#include "platform/system/FileHandle.h"

// The mark a private directory carries inside. Its owner holds an exclusive flock on it (on
// Windows: keeps it open, sharing it with no one) for the directory's life; the system lets
// go when the owner ends, however it ends and from whatever PID namespace, so a mark that
// can be locked names an owner that is gone. Its text, the owner's pid, is for people only.
// No extracted item can take its place: a stored name never holds ":"; on Windows, where ":"
// names a stream, the mark is held shared with no one under any of its names (in any case,
// with the trailing dots the system drops, or its short name) until the folder has gone.
#ifdef _WIN32
inline constexpr const char* kOwnerMarkName = "owner.lock";
#else
inline constexpr const char* kOwnerMarkName = "owner:lock";
#endif

// Puts the mark into the open directory `dir`, locked before it appears under its name,
// and returns it: the directory lives while this stays open. Throws Exception with the
// reason when it cannot.
TFileHandle PlaceOwnerMark(const TFileHandle& dir);

// Removes the directories named "tolvex-XXXXXX" in `base` that belong to this user and whose
// mark can be locked, each whole with everything under it or not at all; returns how many
// went. Links, other users' directories and those without a mark (one being made this
// moment, or not ours) are never touched.
int RemoveStaleDirectories(const std::string& base);
