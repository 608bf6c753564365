#include "platform/system/win32/Windows.h"
// after windows.h, which it needs
#include <shellapi.h>

#include "platform/system/ShellOpen.h"
#include "platform/system/win32/WinText.h"

bool ShellOpen(const std::string& address) {
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
