#include "platform/system/PrivateDirectory.h"

#include <limits>
#include <random>

#include "platform/system/Errors.h"
#include "platform/system/StaleDirectories.h"
#include "platform/system/win32/Folders.h"
#include "platform/system/win32/WinText.h"

namespace {

// A name that stays inside the folder: one component, not "." or "..", no stream after ":".
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

// Open `entry` (at `path`) is a file right inside the folder known as `folder`.
bool IsFileInside(const TFileHandle& entry, const std::wstring& folder) {
    BY_HANDLE_FILE_INFORMATION info{};
    const std::wstring path = FinalPathOf(entry);
    const std::size_t cut = path.find_last_of(L'\\');
    return ::GetFileType(AsHandle(entry)) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(AsHandle(entry), &info) &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           cut != std::wstring::npos && SamePath(std::wstring_view(path).substr(0, cut), folder);
}

std::string RandomSuffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += letters[random() % (sizeof letters - 1)];
    return suffix;
}

}  // namespace

void TFileWriter::Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::WriteFile(AsHandle(file_), bytes, piece, &written, nullptr) || written == 0)
            throw Exception("Cannot write file " + path_);
        bytes += written;
        size -= written;
    }
}

std::vector<std::string> TPrivateDirectory::Bases() {
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD got = ::GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (got == 0 || got > path.size()) return {};
    path.resize(got);
    if (path.back() != L'\\') path += L'\\';
    return {Narrow(path)};
}

std::optional<std::string> TPrivateDirectory::MakeIn(const std::string& base) {
    std::string path;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        path = base + "tolvex-" + RandomSuffix();
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) break;
        path.clear();
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return ErrorText();
    }
    if (path.empty()) return ErrorText(ERROR_ALREADY_EXISTS);
    // Held for its life: it cannot be renamed, nor a link put in its place.
    dir_ = OpenEntry(Wide(path), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE);
    try {
        if (!dir_) throw Exception(ErrorText());
        mark_ = PlaceOwnerMark(dir_);
    } catch (const Exception& e) {
        dir_.Close();
        ::RemoveDirectoryW(Wide(path).c_str());
        return e.what();
    }
    path_ = path + '\\';
    return std::nullopt;
}

void TPrivateDirectory::RemoveAll() {
    if (!dir_) return;
    // The mark goes last, and only with everything else: what cannot go keeps it, and a
    // later start removes the rest once it is let go. What is here is our own, made one file
    // per item, so its number is not held to a clean-up's limit.
    TTreeLimits limits{.entries = std::numeric_limits<long>::max()};
    const std::wstring folder = FinalPathOf(dir_);
    const bool emptied = !folder.empty() && EmptyFolder(folder, Wide(kOwnerMarkName), limits) &&
                         DeleteOnClose(mark_);
    mark_.Close();
    dir_.Close();
    if (emptied) RemoveEmptyFolder(folder);
}

TFileWriter TPrivateDirectory::Create(std::string_view name) {
    const std::string path = path_ + std::string(name);
    if (!IsPlainName(name) || !dir_) throw Exception("Cannot create file " + path);
    // Opened before it is emptied, so that nothing is emptied through a link.
    TFileHandle file(reinterpret_cast<std::intptr_t>(
        ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!file || !IsFileInside(file, FinalPathOf(dir_)) || !::SetEndOfFile(AsHandle(file)))
        throw Exception("Cannot create file " + path);
    return TFileWriter(std::move(file), path);
}

bool TPrivateDirectory::Remove(std::string_view name) {
    if (!dir_ || !IsPlainName(name)) return false;
    const TFileHandle file =
        OpenEntry(Wide(path_ + std::string(name)), DELETE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return file && IsFileInside(file, FinalPathOf(dir_)) && DeleteOnClose(file);
}
