#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mark a private directory carries inside, naming the process that owns it, so that a
// later start can tell the directories of a process killed without unwinding.
inline constexpr const char* kOwnerMarkName = "owner:pid";

// The names in the open directory `dirFd`, but "." and "..".
std::vector<std::string> EntriesOf(int dirFd);

// This process as the mark gives it: "<pid> <start time>", the start time in clock ticks
// since boot as /proc gives it (0 where there is no /proc).
std::string OwnerMark();

// True only when the process the mark names is gone: no such pid, or a pid now used by a
// process that started at another time. A mark that cannot be read names no one gone.
bool OwnerIsGone(std::string_view mark);

// Removes the directories named "tolvex-XXXXXX" in `base` that belong to this user and
// whose owner is gone, with the plain files in them; returns how many went. Links, other
// users' directories, unmarked ones and live ones are never touched.
int RemoveStaleDirectories(const std::string& base);
