/*
 * Keeps a test's changes to one registry value from outlasting it: the constructor copies the
 * value's type and raw bytes, Set overwrites or deletes it, and the destructor puts the copy back
 * through the same Store. A separate probe tells tests whether a system library offers a routine.
 */
#include "platform/system/win32/DesktopFlag.h"

#include <gtest/gtest.h>

#include "platform/system/win32/WinText.h"

// The header spells these numbers out without windows.h, and Set casts them straight to registry
// types.
static_assert(static_cast<DWORD>(TRegistryKind::Text) == REG_SZ);
static_assert(static_cast<DWORD>(TRegistryKind::Binary) == REG_BINARY);
static_assert(static_cast<DWORD>(TRegistryKind::Integer) == REG_DWORD);

namespace {

constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kValue = L"ScreenSaveUsePassword";

void Store(const std::optional<std::pair<unsigned long, std::string>>& value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    if (value)
        EXPECT_EQ(::RegSetValueExW(key, kValue, 0, value->first,
                                   reinterpret_cast<const BYTE*>(value->second.data()),
                                   static_cast<DWORD>(value->second.size())),
                  ERROR_SUCCESS);
    else
        ::RegDeleteValueW(key, kValue);
    ::RegCloseKey(key);
}

}  // namespace

TScopedPasswordFlag::TScopedPasswordFlag() {
    DWORD type = 0, size = 0;
    // Asks for the size alone; a missing value leaves old_ empty, and the destructor then deletes
    // what the test stored.
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_ANY, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return;
    std::string bytes(size, '\0');
    // RRF_NOEXPAND keeps an expandable string and its type as stored; size comes back as the bytes
    // copied, which may be fewer than asked for.
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_ANY | RRF_NOEXPAND, &type,
                       bytes.data(), &size) == ERROR_SUCCESS)
        old_.emplace(type, bytes.substr(0, size));
}

TScopedPasswordFlag::~TScopedPasswordFlag() { Store(old_); }

void TScopedPasswordFlag::Set(std::optional<std::pair<TRegistryKind, std::string>> value) {
    if (value)
        Store(std::pair(static_cast<unsigned long>(value->first), value->second));
    else
        Store(std::nullopt);
}

bool SystemLibraryHas(const std::wstring& name, const char* function) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // The full path keeps the loader from finding a library of that name elsewhere.
    const HMODULE library = ::LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
    if (!library) return false;
    const bool has = ::GetProcAddress(library, function) != nullptr;
    ::FreeLibrary(library);
    return has;
}
