/*
 * Supplies solid frames and lets a test hold chosen ones back. Frame logs the request, waits if
 * its offset is held, draws through the gate and then counts itself finished. The log's mutex
 * guards this shared state, and each change wakes the waiting threads.
 */
#include "saver/HeldFrames.h"

#include "platform/system/Errors.h"
#include "support/HeadlessApp.h"

namespace {

constexpr auto kLongest = std::chrono::seconds(30);

}  // namespace

void THeldFrames::Log::Release() {
    std::lock_guard lock(Mutex);
    Released = true;
    Changed.notify_all();
}

bool THeldFrames::Log::AskedFor(std::int32_t offset) {
    std::lock_guard lock(Mutex);
    return std::find(Asked.begin(), Asked.end(), offset) != Asked.end();
}

bool THeldFrames::Log::WaitFinished(int count) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, kLongest, [&] { return Finished >= count; });
}

std::unique_ptr<TGraphic> THeldFrames::Frame(std::int32_t offset, TSize screen, TAheadGate& gate) {
    {
        std::unique_lock lock(log_->Mutex);
        log_->Asked.push_back(offset);
        log_->Changed.notify_all();
        // Waiting frees the mutex, so Release can get in; after 30 s the frame is made anyway.
        if (held_.count(offset))
            log_->Changed.wait_for(lock, kLongest, [&] { return log_->Released; });
    }
    std::unique_ptr<TGraphic> frame;
    const bool passed = gate.Pass([&] {
        if (!failing_.count(offset))
            frame = SolidBitmap(screen.Width(), screen.Height(),
                                static_cast<TColor>(offset & 0xFFFFFF));
    });
    {
        std::lock_guard lock(log_->Mutex);
        // Counted before either throw, so WaitFinished also returns for refused and failing
        // frames.
        ++log_->Finished;
        log_->GateRefused = !passed;
        log_->Changed.notify_all();
    }
    if (!passed) throw EAheadCancelled{};
    if (!frame) throw Exception("broken " + std::to_string(offset));
    return frame;
}
