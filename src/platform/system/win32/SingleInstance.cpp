#include "platform/system/win32/Windows.h"

#include "platform/system/SingleInstance.h"
#include "platform/system/win32/WinText.h"

// The system's own named semaphore: only its existence matters, it is never waited on.
std::string TSingleInstance::Directory() { return std::string(); }

TSingleInstance::TSingleInstance(std::string_view programFileName) {
    // A "\" would name another of the kernel's folders.
    if (programFileName.empty() || programFileName.find('\\') != std::string_view::npos) return;
    path_ = std::string(programFileName) + "Semaphore";
    HANDLE semaphore = ::CreateSemaphoreW(nullptr, 0, 1, Wide(path_).c_str());
    if (!semaphore) return;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(semaphore);
        alreadyRunning_ = true;
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(semaphore);
}

TSingleInstance::~TSingleInstance() {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
