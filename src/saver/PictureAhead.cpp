#include "saver/PictureAhead.h"

#include <condition_variable>
#include <thread>

#include "platform/app/Application.h"

bool TAheadGate::Pass(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    work();
    return true;
}

void TAheadGate::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

namespace {

struct TAheadJob {
    std::int32_t Offset = 0;
    TSize Screen;
    friend bool operator==(const TAheadJob&, const TAheadJob&) = default;
};

}  // namespace

// Shared by the owner and the worker, so that whichever goes last releases it.
struct TPictureAhead::State {
    explicit State(std::shared_ptr<TFrameSource> frames) : source(std::move(frames)) {}

    std::shared_ptr<TFrameSource> source;
    TAheadGate gate;
    std::mutex mutex;  // guards what follows
    std::condition_variable asked;
    bool stop = false;
    std::optional<TAheadJob> next;     // asked for, not yet begun
    std::optional<TAheadJob> working;  // under way
    std::optional<TAheadJob> madeFor;  // whose frame `made` is
    TAheadFrame made;
};

// The worker: one job after another until the owner stops it. What it made for an owner
// that went meanwhile is dropped here, on its own thread.
void TPictureAhead::MakeFrames(const std::shared_ptr<State>& s) {
    for (;;) {
        TAheadJob job;
        {
            std::unique_lock lock(s->mutex);
            s->asked.wait(lock, [&] { return s->stop || s->next; });
            if (s->stop) return;
            job = *s->next;
            s->next.reset();
            s->working = job;
        }
        TAheadFrame made;
        try {
            made.Frame = s->source->Frame(job.Offset, job.Screen, s->gate);
        } catch (const EAheadCancelled&) {
            return;
        } catch (...) {
            made.Error = std::current_exception();
        }
        {
            std::lock_guard lock(s->mutex);
            if (s->stop) return;
            s->working.reset();
            // Another picture was asked for meanwhile: this one is no longer wanted.
            if (s->next) continue;
            s->madeFor = job;
            std::swap(s->made, made);
        }
        // A posted call wakes the owner's wait wherever its loop stands.
        s->gate.Pass([] {
            try {
                Application.Queue([] {});
            } catch (const std::exception&) {
                // No loop to wake: whoever waits has no loop to wait in either.
            }
        });
    }
}

TPictureAhead::TPictureAhead(std::shared_ptr<TFrameSource> source)
    : state_(std::make_shared<State>(std::move(source))) {
    std::thread(MakeFrames, state_).detach();
}

TPictureAhead::~TPictureAhead() {
    TAheadFrame dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
        state_->next.reset();
        std::swap(dropped, state_->made);
    }
    state_->asked.notify_all();
    state_->gate.Close();
}

void TPictureAhead::Request(std::int32_t offset, TSize screen) {
    const TAheadJob job{offset, screen};
    TAheadFrame dropped;  // released outside the lock
    {
        std::lock_guard lock(state_->mutex);
        if (state_->madeFor == job) return;
        if (state_->working == job) {
            state_->next.reset();
            return;
        }
        state_->madeFor.reset();
        std::swap(dropped, state_->made);
        state_->next = job;
    }
    state_->asked.notify_all();
}

std::optional<TAheadFrame> TPictureAhead::Take(std::int32_t offset, TSize screen,
                                               const std::function<bool()>& giveUp) {
    const TAheadJob job{offset, screen};
    Request(offset, screen);
    for (;;) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->madeFor == job) {
                state_->madeFor.reset();
                TAheadFrame taken;
                std::swap(taken, state_->made);
                return taken;
            }
        }
        if (giveUp()) return std::nullopt;
        // Checked again after the dispatch, which clears the wakes: a frame that landed
        // before it is seen here, one that lands after it wakes the wait below.
        Application.ProcessMessages();
        bool ready = false;
        {
            std::lock_guard lock(state_->mutex);
            ready = state_->madeFor == job;
        }
        // No deadline: the picture is what this waits for, so a test's virtual clock stands
        // still meanwhile; a timer falling due is served when the picture is there.
        if (!ready && !giveUp()) Application.Backend().WaitEvent(std::nullopt);
    }
}
