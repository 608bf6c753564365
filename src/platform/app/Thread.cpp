#include "platform/app/Thread.h"

#include "platform/app/Application.h"
#include "platform/system/Errors.h"

TThread::~TThread() { EndBeforeDestruction(); }

void TThread::EndBeforeDestruction() {
    if (!thread_.joinable()) return;
    // The last owner may let go on the thread itself, which can neither wait for nor join
    // itself.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    if (!finished_) {
        Terminate();
        WaitFor();
    }
    thread_.join();
}

void TThread::Start() {
    if (started_.exchange(true)) return;
    if (FreeOnTerminate) {
        auto self = self_.lock();
        if (!self) throw Exception("A thread that frees itself must be made with Make or Create");
        Application.KeepThread(std::move(self));
    }
    thread_ = std::thread([this] { Run(); });
}

void TThread::WaitFor() {
    if (!started_) return;
    Application.WaitUntil([this] { return finished_.load(); });
}

void TThread::Synchronize(const std::function<void()>& call) { Application.Synchronize(call); }

void TThread::Run() {
    try {
        Execute();
    } catch (...) {
        fatal_ = std::current_exception();
    }
    try {
        Application.Synchronize([this] {
            if (OnTerminate) OnTerminate(this);
        });
    } catch (...) {
        // An error in the termination handler has nowhere to go from here.
    }
    // The release may run before `finished_` is set: destruction then waits for it. Once it
    // is set an owner may destroy this object, so setting it is the last thing done here.
    if (FreeOnTerminate) Application.Queue([this] { Application.ReleaseThread(this); });
    Application.NotifyWaiters([this] { finished_ = true; });
}
