/*
 * Each pass runs one frame on the main thread through Synchronize, then sleeps for what is left of
 * the delay, until the end is reached or the flags or Terminate stop it.
 */
#include "transition/AnimateThread.h"

#include "platform/app/Clock.h"

TAnimateThread::TAnimateThread(std::shared_ptr<TTransitionFlags> flags, std::uint64_t serial)
    : flags_(std::move(flags)), serial_(serial) {}

void TAnimateThread::Execute() {
    while (!Terminated() && !flags_->Manual && !flags_->Stopping) {
        const std::uint32_t start = GetTickCount();
        Synchronize([this] { NextFrame(); });
        // With a Delay of 40, a frame that took 15 ms leaves 25 ms of sleep.
        const std::uint32_t elapsed = GetTickCount() - start;
        const std::uint16_t delay = flags_->Delay;
        if (flags_->EndReached())
            Terminate();
        else if (elapsed < delay)
            Sleep(delay - elapsed);
    }
}

void TAnimateThread::NextFrame() {
    // A copy: the step may destroy the control, which clears the callback.
    if (const TFrameStep step = flags_->Step) step(serial_);
}
