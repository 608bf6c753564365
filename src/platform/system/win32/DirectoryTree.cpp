/*
 * Opens a directory as a handle, and empties one by asking that handle for its current path, which
 * goes to EmptyFolder with the entry to keep and the limits. If no path can be had, nothing is
 * removed and the answer is false.
 */
#include "platform/system/DirectoryTree.h"

#include "platform/system/win32/Folders.h"
#include "platform/system/win32/WinText.h"

TFileHandle OpenDirectory(const std::string& path) {
    TFileHandle dir =
        OpenEntry(Wide(path), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE);
    BY_HANDLE_FILE_INFORMATION info{};
    // Both bits are masked but only the directory bit may be set: a junction carries both and is
    // refused.
    if (!dir || !::GetFileInformationByHandle(AsHandle(dir), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            FILE_ATTRIBUTE_DIRECTORY)
        return {};
    return dir;
}

bool EmptyDirectoryTree(const TFileHandle& dir, std::string_view keep, TTreeLimits& limits) {
    const std::wstring path = FinalPathOf(dir);
    return !path.empty() && EmptyFolder(path, Wide(keep), limits);
}
