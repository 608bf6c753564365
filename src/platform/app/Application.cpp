/*
 * Runs the event loop on the thread that constructed Application and lets other threads hand it
 * work. Messages, calls and Synchronize requests enter queues under one mutex, and the back end is
 * woken. Each round then takes at most one item of each kind, and an empty round leads to a sleep
 * until an event or the next timer. The window and timer maps are used without the mutex, so they
 * belong to the loop's thread. Handler exceptions are reported there, but a Synchronize error
 * returns to its caller.
 */
#include "platform/app/Application.h"

#include <vector>

#include "platform/app/Clock.h"
#include "platform/app/Thread.h"
#include "platform/app/Timer.h"
#include "platform/app/Window.h"
#include "platform/system/Errors.h"

TApplication Application;

// Shared by the waiting thread and the one that serves it. The error is stored before done is set,
// so a caller that sees done can read it.
struct TApplication::SyncCall {
    std::function<void()> call;
    std::exception_ptr error;
    bool done = false;
};

TApplication::TApplication() : mainThread_(std::this_thread::get_id()) {}

TApplication::~TApplication() {
    // Threads still running at the end are told to stop and waited for while the loop's
    // state is still there to serve them.
    std::vector<std::shared_ptr<TThread>> threads;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, thread] : keptThreads_) threads.push_back(thread);
    }
    // The mutex is free while waiting, because a thread on its way out may still need it for
    // Synchronize or ReleaseThread.
    for (auto& thread : threads) {
        thread->Terminate();
        thread->WaitFor();
    }
    threads.clear();
    std::lock_guard lock(mutex_);
    keptThreads_.clear();
}

TBackend& TApplication::Backend() {
    if (!backend_) throw Exception("No back end installed");
    return *backend_;
}

// Keeps one failing handler from ending the loop: the exception is reported and dispatching goes
// on.
template <typename F>
void TApplication::Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::ProcessMessages() {
    Backend().ClearWake();
    while (DispatchOne()) {
    }
}

bool TApplication::DispatchOne() {
    // One of each kind per round, so that a stream of one kind (a thread handing over frame
    // after frame) cannot starve the others.
    bool any = ServeSynchronize();
    // The call stands to the left of ||, so it runs even when any is already true. The other way
    // round, one busy kind would keep the later ones from being served.
    any = DispatchPosted() || any;
    any = DispatchInput() || any;
    any = DispatchTimer() || any;
    any = DispatchPaint() || any;
    return any;
}

void TApplication::HandleMessage() {
    // Cleared before looking for work, so a wake that arrives during the round is still pending at
    // WaitEvent. Clearing it just before the wait could lose it.
    Backend().ClearWake();
    if (DispatchOne()) return;
    bool done = true;
    if (OnIdle) Guarded([&] { OnIdle(this, done); });
    if (done && !terminated_) Backend().WaitEvent(NextTimerDue());
}

void TApplication::Run() {
    while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
    // Fetched first, so a missing back end throws before terminated_ is changed.
    TBackend& backend = Backend();
    terminated_ = true;
    backend.Wake();
}

void TApplication::WaitForEventOrDeadline(std::uint32_t deadline) {
    ProcessMessages();
    // The signed difference survives the wrap of the 32-bit tick count: with deadline 5 and a
    // count of 4294967291 it is 10. A deadline 50 ms in the past gives -50 and returns at once.
    const auto remaining = static_cast<std::int32_t>(deadline - GetTickCount());
    if (remaining <= 0) return;
    std::uint64_t until = Clock().Now() + static_cast<std::uint64_t>(remaining);
    // A timer or event can end the wait early, and there is no second wait, so the caller has to
    // check its deadline again.
    if (const auto timer = NextTimerDue()) until = std::min(until, *timer);
    Backend().WaitEvent(until);
}

void TApplication::PostMessage(HWND window, std::uint32_t msg, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    // Looked up first, so that without a back end nothing is left queued.
    TBackend& backend = Backend();
    {
        std::lock_guard lock(mutex_);
        posted_.push_back({window, {.Msg = msg, .WParam = wParam, .LParam = lParam}, {}});
    }
    backend.Wake();
}

void TApplication::Queue(std::function<void()> call) {
    TBackend& backend = Backend();
    {
        std::lock_guard lock(mutex_);
        posted_.push_back({0, {}, std::move(call)});
    }
    backend.Wake();
}

void TApplication::Synchronize(const std::function<void()>& call) {
    // Queueing from the main thread would make it wait for itself.
    if (IsMainThread()) {
        call();
        return;
    }
    TBackend& backend = Backend();
    auto request = std::make_shared<SyncCall>();
    request->call = call;
    std::unique_lock lock(mutex_);
    sync_.push_back(request);
    // The main thread may be sleeping in WaitUntil or in the back end's WaitEvent, so both are
    // woken.
    changed_.notify_all();
    backend.Wake();
    changed_.wait(lock, [&] { return request->done; });
    if (request->error) std::rethrow_exception(request->error);
}

bool TApplication::ServeSynchronize() {
    std::shared_ptr<SyncCall> request;
    {
        std::lock_guard lock(mutex_);
        if (sync_.empty()) return false;
        request = sync_.front();
        sync_.pop_front();
    }
    try {
        // Runs without the mutex, so the call may itself post or queue work.
        request->call();
    } catch (...) {
        request->error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    request->done = true;
    changed_.notify_all();
    // Let go while the caller cannot yet run: its copy is then the last, and the error it
    // rethrows is released on its own thread.
    request.reset();
    return true;
}

// The condition is tested under the mutex. On the main thread pending Synchronize calls are served
// meanwhile; otherwise waiting for a thread that is itself inside Synchronize would never end.
void TApplication::WaitUntil(const std::function<bool()>& done) {
    const bool serve = IsMainThread();
    std::unique_lock lock(mutex_);
    while (!done()) {
        if (serve && !sync_.empty()) {
            lock.unlock();
            ServeSynchronize();
            lock.lock();
            continue;
        }
        changed_.wait(lock);
    }
}

void TApplication::NotifyWaiters(const std::function<void()>& change) {
    // Making the change under the mutex keeps it from falling between a waiter's test and its
    // sleep, where the notification would be missed.
    std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
}

void TApplication::WaitForThreads() {
    for (;;) {
        ProcessMessages();
        {
            std::lock_guard lock(mutex_);
            if (keptThreads_.empty()) return;
        }
        Backend().WaitEvent(std::nullopt);
    }
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (OnException)
            OnException(this, e);
        else
            Backend().ShowError(e.what());
    } catch (...) {
        Backend().ShowError("Unknown error");
    }
}

TWindow* TApplication::FindWindow(HWND handle) const {
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
}

HWND TApplication::AddWindow(TWindow& window) {
    const HWND handle = nextHandle_++;
    windows_[handle] = &window;
    return handle;
}

void TApplication::RemoveWindow(HWND handle) { windows_.erase(handle); }

bool TApplication::DispatchPosted() {
    Posted item;
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return false;
        item = std::move(posted_.front());
        posted_.pop_front();
    }
    Guarded([&] {
        if (item.call) {
            item.call();
        } else if (TWindow* window = FindWindow(item.window)) {
            window->WndProc(item.message);
        }
    });
    return true;
}

bool TApplication::DispatchInput() {
    TInputEvent event;
    if (!Backend().PollEvent(event)) return false;
    if (TWindow* window = FindWindow(event.window)) Guarded([&] { window->HandleInput(event); });
    return true;
}

bool TApplication::DispatchTimer() {
    const std::uint64_t now = Clock().Now();
    for (auto& [timer, due] : timers_) {
        if (due > now) continue;
        // At most one event per pass, however late: the next one is an interval away.
        due = now + timer->Interval();
        // The handler may stop its timer, which erases the map entry, so the pointer is copied and
        // the loop is left straight after the call.
        TTimer* fired = timer;
        Guarded([&] { Fire(fired->OnTimer, fired); });
        return true;
    }
    return false;
}

bool TApplication::DispatchPaint() {
    for (auto& [handle, window] : windows_) {
        if (!window->NeedsPaint()) continue;
        TWindow* painted = window;
        Guarded([&] { painted->Update(); });
        return true;
    }
    return false;
}

// Empty when no timer is active, which leaves the wait without a deadline.
std::optional<std::uint64_t> TApplication::NextTimerDue() const {
    std::optional<std::uint64_t> next;
    for (const auto& [timer, due] : timers_)
        if (!next || due < *next) next = due;
    return next;
}

// Activating a timer that is already active starts its interval afresh.
void TApplication::ScheduleTimer(TTimer& timer, bool active) {
    if (active)
        timers_[&timer] = Clock().Now() + timer.Interval();
    else
        timers_.erase(&timer);
}

void TApplication::RemoveTimer(TTimer& timer) { timers_.erase(&timer); }

void TApplication::KeepThread(std::shared_ptr<TThread> thread) {
    std::lock_guard lock(mutex_);
    keptThreads_[thread.get()] = std::move(thread);
}

void TApplication::ReleaseThread(const TThread* thread) {
    std::shared_ptr<TThread> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    const auto it = keptThreads_.find(thread);
    // A thread that is not kept, or was already released, is ignored.
    if (it == keptThreads_.end()) return;
    released = std::move(it->second);
    keptThreads_.erase(it);
}
