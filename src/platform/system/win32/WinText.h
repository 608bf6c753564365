#pragma once
// Text at the Windows API edge: the program's UTF-8 as UTF-16 and back, and the system's
// own words for an error code. Only the win32 pieces include this.
#include "platform/system/win32/Windows.h"

#include <string>
#include <string_view>

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The system's message for `code` (GetLastError() by default), one line, in UTF-8.
std::string ErrorText(DWORD code = ::GetLastError());

// A kernel handle closed when it goes.
class THandle {
  public:
    explicit THandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~THandle() {
        if (Valid()) ::CloseHandle(handle_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};
