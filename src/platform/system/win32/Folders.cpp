#include "platform/system/win32/Folders.h"

#include <optional>
#include <vector>

TFileHandle OpenEntry(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    const HANDLE entry =
        ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return TFileHandle(reinterpret_cast<std::intptr_t>(entry));
}

std::wstring FinalPathOf(const TFileHandle& entry) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = ::GetFinalPathNameByHandleW(AsHandle(entry), path.data(),
                                                      static_cast<DWORD>(path.size()), 0);
        if (got == 0) return {};
        if (got < path.size()) {
            path.resize(got);
            return path;
        }
        path.resize(got + 1);
    }
}

namespace {

std::wstring_view Tidied(std::wstring_view path) {
    return path.substr(0, path.find_last_not_of(L". ") + 1);
}

}  // namespace

bool SamePath(std::wstring_view a, std::wstring_view b) {
    a = Tidied(a);
    b = Tidied(b);
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

TEntryKind EntryKind(const TFileHandle& entry, const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(AsHandle(entry), &info) ||
        !SamePath(FinalPathOf(entry), path))
        return TEntryKind::Elsewhere;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return TEntryKind::Link;
    return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? TEntryKind::Folder : TEntryKind::File;
}

bool DeleteOnClose(const TFileHandle& entry) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    return ::SetFileInformationByHandle(AsHandle(entry), FileDispositionInfo, &dispose,
                                        sizeof dispose);
}

namespace {

// The names in the folder but "." and "..", each taken from `budget`; nothing once the budget
// runs out or the folder cannot be read.
std::optional<std::vector<std::wstring>> Names(const std::wstring& path, long& budget) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::vector<std::wstring>> names(std::in_place);
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (--budget < 0) {
            names.reset();
            break;
        }
        names->emplace_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// The entry at `path`, of the kind it was found to be, opened for deletion (which then fails
// when another holds it without sharing that) and, with `remove`, marked to go.
bool Delete(const std::wstring& path, TEntryKind kind, bool remove) {
    const TFileHandle entry = OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return entry && EntryKind(entry, path) == kind && (!remove || DeleteOnClose(entry));
}

// Depth first; with `remove`, each entry goes once what is under it has gone. Without it,
// only tells whether the tree can go whole: every entry opens for deletion, none is
// read-only, none is reached through a link that does not show as one.
bool Walk(const std::wstring& path, std::wstring_view keep, int depthLeft, long& budget,
          bool remove) {
    const auto names = Names(path, budget);
    if (!names) return false;
    for (const std::wstring& name : *names) {
        if (SamePath(name, keep)) continue;
        const std::wstring entryPath = path + L"\\" + name;
        TEntryKind kind{};
        {
            // Held while it is walked, its deletion shared with no one, so that it stays
            // where it is: nobody can rename it or put a link in its place.
            const TFileHandle entry = OpenEntry(entryPath, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE);
            if (!entry) {
                if (::GetLastError() == ERROR_FILE_NOT_FOUND) continue;
                return false;
            }
            kind = EntryKind(entry, entryPath);
            if (kind == TEntryKind::Elsewhere) return false;
            if (kind == TEntryKind::Folder &&
                (depthLeft == 0 || !Walk(entryPath, {}, depthLeft - 1, budget, remove)))
                return false;
            if (kind == TEntryKind::File &&
                (::GetFileAttributesW(entryPath.c_str()) & FILE_ATTRIBUTE_READONLY))
                return false;
        }
        // A link goes as a link: it is opened as it stands.
        if (!Delete(entryPath, kind, remove)) return false;
    }
    return true;
}

}  // namespace

bool RemoveEmptyFolder(const std::wstring& path) { return Delete(path, TEntryKind::Folder, true); }

bool EmptyFolder(const std::wstring& path, std::wstring_view keep, TTreeLimits& limits) {
    const long before = limits.entries;
    if (!Walk(path, keep, limits.depth, limits.entries, false)) return false;
    // The removal walks what was just found within the limits, and no more.
    long again = before - limits.entries;
    return Walk(path, keep, limits.depth, again, true);
}
