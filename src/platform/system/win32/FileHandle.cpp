/*
 * Closes the handle at most once: -1, the value of INVALID_HANDLE_VALUE, marks that nothing is
 * open.
 */
#include "platform/system/FileHandle.h"

#include "platform/system/win32/Windows.h"

void TFileHandle::Close() {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}
