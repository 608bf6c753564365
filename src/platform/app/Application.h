#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/app/Backend.h"
#include "platform/app/Component.h"
#include "platform/app/Messages.h"

class TWindow;
class TTimer;
class TThread;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// The message loop of the main thread: calls handed over by other threads, posted
// messages, input, timers and paints, dispatched in rounds of one of each until none is
// left.
class TApplication : public TComponent {
  public:
    TApplication();
    ~TApplication() override;

    // The program installs the back end it runs on (null removes it); nothing below the
    // program picks one. Main thread, before any window. Without one, every use of the back
    // end throws "No back end installed".
    void SetBackend(std::unique_ptr<TBackend> backend) { backend_ = std::move(backend); }
    TBackend& Backend();
    bool HasBackend() const { return backend_ != nullptr; }

    // Dispatches everything pending and returns when nothing is left.
    void ProcessMessages();
    // One pass of the main loop: dispatch what is pending; when nothing was, fire OnIdle
    // and, if it says Done, wait for the next event or timer.
    void HandleMessage();
    // The main loop, until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ResetTerminated() { terminated_ = false; }

    // Dispatches everything pending, then waits until the next event arrives or the tick
    // count reaches `deadline` (a GetTickCount value), without spinning. Returns at once
    // when the deadline has passed.
    void WaitForEventOrDeadline(std::uint32_t deadline);

    // Any thread. The window must still exist when the message is dispatched, else the
    // message is dropped.
    void PostMessage(HWND window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    // Any thread: runs `call` on the main thread at the next dispatch, without waiting.
    void Queue(std::function<void()> call);
    // Any thread: runs `call` on the main thread and returns when it has run; an exception
    // it throws is thrown again here. On the main thread it runs at once.
    void Synchronize(const std::function<void()>& call);
    // Blocks until `done()`; on the main thread Synchronize calls are served meanwhile.
    // `done` is tested under the lock that NotifyWaiters takes.
    void WaitUntil(const std::function<bool()>& done);
    // Runs `change` under that lock and wakes every WaitUntil.
    void NotifyWaiters(const std::function<void()>& change);

    // Serves the loop until every thread that releases itself has ended and been released.
    // Stop them first: a thread that never ends is waited for forever.
    void WaitForThreads();

    // The default report of an error that reached the loop: OnException, or the back
    // end's error message.
    void HandleException(std::exception_ptr error);

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

    TWindow* MainForm() const { return mainForm_; }
    void SetMainForm(TWindow* window) { mainForm_ = window; }
    TWindow* FindWindow(HWND handle) const;

    TIdleEvent OnIdle;
    TExceptionEvent OnException;

  private:
    friend class TWindow;
    friend class TTimer;
    friend class TThread;

    struct Posted {
        HWND window = 0;
        TMessage message;
        std::function<void()> call;
    };
    struct SyncCall;

    HWND AddWindow(TWindow& window);
    void RemoveWindow(HWND handle);
    void ScheduleTimer(TTimer& timer, bool active);  // restarts the countdown
    void RemoveTimer(TTimer& timer);
    void KeepThread(std::shared_ptr<TThread> thread);
    void ReleaseThread(const TThread* thread);

    bool DispatchOne();  // one round; false when nothing was pending
    bool ServeSynchronize();
    bool DispatchPosted();
    bool DispatchInput();
    bool DispatchTimer();
    bool DispatchPaint();
    std::optional<std::uint64_t> NextTimerDue() const;
    template <typename F>
    void Guarded(F&& f);

    std::unique_ptr<TBackend> backend_;
    std::thread::id mainThread_;
    bool terminated_ = false;
    TWindow* mainForm_ = nullptr;

    std::mutex mutex_;  // guards posted_, sync_, kept threads and what NotifyWaiters changes
    std::condition_variable changed_;
    std::deque<Posted> posted_;
    std::deque<std::shared_ptr<SyncCall>> sync_;
    std::map<const TThread*, std::shared_ptr<TThread>> keptThreads_;

    HWND nextHandle_ = 1;
    std::map<HWND, TWindow*> windows_;
    std::map<TTimer*, std::uint64_t> timers_;  // active timers and when each is due
};

extern TApplication Application;

inline void PostMessage(HWND window, std::uint32_t msg, std::uintptr_t wParam,
                        std::intptr_t lParam) {
    Application.PostMessage(window, msg, wParam, lParam);
}
