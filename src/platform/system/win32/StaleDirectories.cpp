#include "platform/system/StaleDirectories.h"

#include <string_view>
#include <vector>

#include "platform/system/Errors.h"
#include "platform/system/win32/Folders.h"
#include "platform/system/win32/WinText.h"

namespace {

bool IsExtractionName(std::wstring_view name) {
    return name.size() == 13 && name.starts_with(L"tolvex-");
}

// The names in the folder at `base` that look like ours, each taken from `budget`.
std::vector<std::wstring> Candidates(const std::wstring& base, long& budget) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW((base + L"\\tolvex-*").c_str(), FindExInfoBasic,
                                             &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!IsExtractionName(found.cFileName)) continue;
        if (--budget < 0) break;
        names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// The mark of the folder at `dir`, held shared with no one, when its owner is gone.
TFileHandle FreeMark(const std::wstring& dir) {
    const std::wstring path = dir + L"\\" + Wide(kOwnerMarkName);
    TFileHandle mark = OpenEntry(path, GENERIC_READ | DELETE, 0);
    if (!mark || EntryKind(mark, path) != TEntryKind::File) return {};
    return mark;
}

}  // namespace

TFileHandle PlaceOwnerMark(const TFileHandle& dir) {
    const std::wstring folder = FinalPathOf(dir);
    if (folder.empty()) throw Exception(ErrorText());
    // Shared with no one from the moment it exists: no one else can open it while we live.
    TFileHandle mark = OpenEntry(folder + L"\\" + Wide(kOwnerMarkName),
                                 GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW);
    if (!mark) throw Exception(ErrorText());
    const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
    DWORD written = 0;
    if (!::WriteFile(AsHandle(mark), pid.data(), static_cast<DWORD>(pid.size()), &written,
                     nullptr)) {
        const DWORD error = ::GetLastError();
        DeleteOnClose(mark);
        throw Exception(ErrorText(error));
    }
    return mark;
}

int RemoveStaleDirectories(const std::string& base) {
    // Held so that the folder stays where it is while it is cleaned.
    const TFileHandle baseDir =
        OpenEntry(Wide(base), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE);
    const std::wstring basePath = baseDir ? FinalPathOf(baseDir) : std::wstring();
    if (basePath.empty()) return 0;
    // One budget for the whole clean-up: what it cannot finish waits for a later start.
    TTreeLimits limits;
    int removed = 0;
    for (const std::wstring& name : Candidates(basePath, limits.entries)) {
        const std::wstring path = basePath + L"\\" + name;
        TFileHandle dir =
            OpenEntry(path, FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (!dir || EntryKind(dir, path) != TEntryKind::Folder) continue;
        // Held until the folder has gone, so that no other start judges it meanwhile.
        TFileHandle mark = FreeMark(path);
        if (!mark || !EmptyFolder(path, Wide(kOwnerMarkName), limits)) continue;
        // The mark goes last: a folder that stays keeps it, and a later start tries again.
        if (!DeleteOnClose(mark)) continue;
        mark.Close();
        dir.Close();
        if (RemoveEmptyFolder(path)) ++removed;
    }
    return removed;
}
