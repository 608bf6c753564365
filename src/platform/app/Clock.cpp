/*
 * Answers time, sleep and deadline waits through one shared clock. Clock(), GetTickCount and Sleep
 * look it up on each call, so a swap by SetClock reaches later calls. The steady clock really
 * waits, while the virtual one jumps its time forward.
 */
#include "platform/app/Clock.h"

#include <chrono>
#include <thread>

namespace {

std::shared_ptr<TClock>& Installed() {
    static std::shared_ptr<TClock> clock = std::make_shared<TSteadyClock>();
    return clock;
}

using Steady = std::chrono::steady_clock;

}  // namespace

std::uint64_t TSteadyClock::Now() {
    const auto sinceEpoch = Steady::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

void TSteadyClock::Sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TSteadyClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                             std::uint64_t deadline, const std::function<bool()>& ready) {
    // Now() counts from the same epoch, so its milliseconds turn straight back into a time point.
    const Steady::time_point until{std::chrono::milliseconds(deadline)};
    cv.wait_until(lock, until, ready);
}

void TVirtualClock::WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&,
                              std::uint64_t deadline, const std::function<bool()>& ready) {
    // The lock stays held, and ready() is not tested again after the jump.
    if (!ready()) AdvanceTo(deadline);
}

// A failed exchange reloads `now`, so a time already passed changes nothing: at 500,
// AdvanceTo(300) leaves 500.
void TVirtualClock::AdvanceTo(std::uint64_t t) {
    std::uint64_t now = now_.load();
    while (now < t && !now_.compare_exchange_weak(now, t)) {
    }
}

TClock& Clock() { return *Installed(); }

void SetClock(std::shared_ptr<TClock> clock) {
    Installed() = clock ? std::move(clock) : std::make_shared<TSteadyClock>();
}

std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(Clock().Now()); }

void Sleep(std::uint32_t ms) { Clock().Sleep(ms); }
