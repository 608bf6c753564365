#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "platform/app/Component.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread. Make one with Create (it starts at once) or Make plus Start. When
// Execute has returned, OnTerminate runs on the main thread; a FreeOnTerminate thread is
// kept alive by the application until then and released after it, so whoever else holds it
// should hold a weak_ptr. Releasing the last owner of an unfinished thread terminates it and
// waits for it first, before any part of it is destroyed.
class TThread : public TObject {
  public:
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    template <typename T, typename... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        auto holder = std::make_shared<Holder<T>>(std::forward<Args>(args)...);
        std::shared_ptr<T> thread(holder, &holder->thread);
        thread->self_ = thread;
        return thread;
    }
    template <typename T, typename... Args>
    static std::shared_ptr<T> Create(Args&&... args) {
        auto thread = Make<T>(std::forward<Args>(args)...);
        thread->Start();
        return thread;
    }

    void Start();  // once; later calls do nothing
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    // Blocks until the thread has ended and its OnTerminate has run; on the main thread it
    // serves Synchronize calls meanwhile. Returns at once for a thread never started.
    void WaitFor();

    TThreadPriority Priority() const { return priority_; }
    // Our threads share the process's scheduling class: the level is kept, not applied.
    void SetPriority(TThreadPriority priority) { priority_ = priority; }

    // Set before Start.
    bool FreeOnTerminate = false;
    TNotifyEvent OnTerminate;

    // The error that ended Execute, if any; kept, not reported.
    std::exception_ptr FatalException() const { return fatal_; }

    // Runs `call` on the main thread and waits for it (see TApplication::Synchronize).
    static void Synchronize(const std::function<void()>& call);

  protected:
    TThread() = default;
    virtual void Execute() = 0;

  private:
    // Ends the thread while the derived object is still whole.
    template <typename T>
    struct Holder {
        template <typename... Args>
        explicit Holder(Args&&... args) : thread(std::forward<Args>(args)...) {}
        ~Holder() { static_cast<TThread&>(thread).EndBeforeDestruction(); }
        T thread;
    };

    void Run();
    void EndBeforeDestruction();

    std::weak_ptr<TThread> self_;
    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    TThreadPriority priority_ = tpNormal;
    std::exception_ptr fatal_;
};
