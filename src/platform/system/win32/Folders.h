#pragma once
// Files and folders opened where they stand and removed through the handles held open, for
// the private folder and the clean-up of stale ones. A folder held open without sharing its
// deletion can be neither renamed nor replaced by a link while it is walked.
#include "platform/system/win32/Windows.h"

#include <string>
#include <string_view>

#include "platform/system/DirectoryTree.h"

inline HANDLE AsHandle(const TFileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }

// `path` opened as it stands (a link itself, not what it leads to); no handle when it cannot
// be. `share`: what others may do with it meanwhile.
TFileHandle OpenEntry(const std::wstring& path, DWORD access, DWORD share,
                      DWORD disposition = OPEN_EXISTING);

// The full path the system knows an open entry by ("\\?\C:\..."); empty when it cannot tell.
std::wstring FinalPathOf(const TFileHandle& entry);
// Without regard to case, nor to the trailing dots and blanks the system drops from a name
// (and Wine from the paths it gives back).
bool SamePath(std::wstring_view a, std::wstring_view b);

// What an entry opened at `path` is. `Elsewhere`: it is known by another path, so it was
// reached through a link that does not show as one (Wine shows a POSIX link so), and
// removing it would remove what the link leads to.
enum class TEntryKind { File, Folder, Link, Elsewhere };
TEntryKind EntryKind(const TFileHandle& entry, const std::wstring& path);

// Marks an open entry to go when its last handle closes (a folder only when empty).
bool DeleteOnClose(const TFileHandle& entry);

// Removes the empty folder at `path` (as FinalPathOf gives it) unless it is a link now.
bool RemoveEmptyFolder(const std::wstring& path);

// Removes everything in the folder at `path` (a path as FinalPathOf gives it) but `keep`, as
// EmptyDirectoryTree says.
bool EmptyFolder(const std::wstring& path, std::wstring_view keep, TTreeLimits& limits);
