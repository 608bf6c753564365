/*
 * Passes console events to one registered handler as signal numbers, Ctrl+C and Ctrl+Break as
 * SIGINT and the others as SIGTERM; `current` and its mutex link the system's thread to the
 * watcher.
 */
#include "platform/system/win32/Windows.h"

#include <csignal>
#include <mutex>

#include "platform/system/Errors.h"
#include "platform/system/Signals.h"
#include "platform/system/win32/WinText.h"

// The system calls the console's handler on a thread of its own; one watcher at a time.
struct TSignalWatcher::TWatch {
    std::function<void(int)> Handler;
};

namespace {

std::mutex watchMutex;
const std::function<void(int)>* current = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    // Held while the handler runs, so the destructor waits for it to finish; a handler must
    // therefore not destroy its own watcher.
    std::lock_guard lock(watchMutex);
    if (!current) return FALSE;
    (*current)(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

}  // namespace

TSignalWatcher::TSignalWatcher(std::function<void(int)> handler)
    : watch_(std::make_unique<TWatch>()) {
    watch_->Handler = std::move(handler);
    std::lock_guard lock(watchMutex);
    if (!::SetConsoleCtrlHandler(OnConsoleEvent, TRUE))
        throw Exception("Cannot watch signals: " + ErrorText());
    current = &watch_->Handler;
}

TSignalWatcher::~TSignalWatcher() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    std::lock_guard lock(watchMutex);
    // An event already under way may get the lock after this, and then finds null.
    current = nullptr;
}
