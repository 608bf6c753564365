/*
 * Reads the screen saver's password flag from the current user's registry and calls the password
 * functions of two system libraries, which are looked up at run time so that a missing one is an
 * ordinary outcome. A key travels as a plain number from OpenDesktopKey through ReadUsePassword to
 * CloseKey, with 0 for none. Each library is loaded for a single call and released when the
 * function making it returns.
 */
#include "platform/system/win32/PasswordCalls.h"

#include "platform/system/Errors.h"
#include "platform/system/win32/WinText.h"

namespace {

// A library of the system folder, loaded by its full path so that no copy elsewhere on the
// search path stands in for it.
class TSystemLibrary {
  public:
    explicit TSystemLibrary(const wchar_t* name) {
        std::wstring path(MAX_PATH, L'\0');
        const UINT got = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        // On success the count leaves out the terminating null; when the buffer is too small it is
        // the size needed, so a count of MAX_PATH or more means no usable path and module_ stays
        // null.
        if (got == 0 || got >= path.size()) return;
        path.resize(got);
        if (path.back() != L'\\') path += L'\\';
        module_ = ::LoadLibraryW((path + name).c_str());
    }
    ~TSystemLibrary() {
        if (module_) ::FreeLibrary(module_);
    }
    TSystemLibrary(const TSystemLibrary&) = delete;
    TSystemLibrary& operator=(const TSystemLibrary&) = delete;

    // The function `name` as `Function`; null when the library or the function is missing.
    template <typename Function>
    Function* Find(const char* name) const {
        return module_ ? reinterpret_cast<Function*>(
                             reinterpret_cast<void*>(::GetProcAddress(module_, name)))
                       : nullptr;
    }

  private:
    HMODULE module_ = nullptr;
};

using TVerifyScreenSavePwd = BOOL WINAPI(HWND);
using TPwdChangePasswordA = DWORD WINAPI(LPCSTR, HWND, DWORD, LPVOID);

}  // namespace

std::uintptr_t OpenDesktopKey() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<std::uintptr_t>(key);
}

void CloseKey(std::uintptr_t key) {
    if (key) ::RegCloseKey(reinterpret_cast<HKEY>(key));
}

std::int32_t ReadUsePassword(std::uintptr_t key) {
    DWORD type = 0, value = 0, size = sizeof value;
    const LSTATUS status =
        ::RegQueryValueExW(reinterpret_cast<HKEY>(key), L"ScreenSaveUsePassword", nullptr, &type,
                           reinterpret_cast<BYTE*>(&value), &size);
    if (status == ERROR_FILE_NOT_FOUND) throw Exception("No screen saver password flag");
    // A value longer than four bytes ends here too, as the query then returns ERROR_MORE_DATA.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        throw Exception("The screen saver password flag is not an integer");
    return static_cast<std::int32_t>(value);
}

std::optional<bool> VerifyPassword(std::uintptr_t window) {
    const TSystemLibrary library(L"PASSWORD.CPL");
    const auto verify = library.Find<TVerifyScreenSavePwd>("VerifyScreenSavePwd");
    if (!verify) return std::nullopt;
    return verify(reinterpret_cast<HWND>(window)) != 0;
}

void ChangePassword(const std::function<std::uintptr_t()>& window) {
    const TSystemLibrary library(L"MPR.DLL");
    // The window is asked for only once the function is found; `library` has to outlive the call,
    // as the pointer dangles after FreeLibrary.
    if (const auto change = library.Find<TPwdChangePasswordA>("PwdChangePasswordA"))
        change("SCRSAVE", reinterpret_cast<HWND>(window()), 0, nullptr);
}
