#pragma once
// The registry and the libraries behind the Windows password check, with windows and keys
// as plain numbers, so that its class (SystemPassword.cpp) needs no <windows.h>, whose HWND
// is not ours.
#include <cstdint>
#include <functional>
#include <optional>

// HKEY_CURRENT_USER's "Control Panel\Desktop", open for reading only; 0 when it cannot be.
std::uintptr_t OpenDesktopKey();
void CloseKey(std::uintptr_t key);
// "ScreenSaveUsePassword" as the registry's 32-bit integer; throws Exception when it is
// missing or of another type (text included).
std::int32_t ReadUsePassword(std::uintptr_t key);
// "VerifyScreenSavePwd" of the system folder's "PASSWORD.CPL", called with `window`: whether
// it was passed; nothing when the library or its function is missing.
std::optional<bool> VerifyPassword(std::uintptr_t window);
// "PwdChangePasswordA" of the system folder's "MPR.DLL" for "SCRSAVE"; nothing when missing.
void ChangePassword(const std::function<std::uintptr_t()>& window);
