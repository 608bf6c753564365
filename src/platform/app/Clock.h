#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The millisecond clock behind GetTickCount, Sleep and every wait with a deadline. The real
// clock is the steady clock; tests install a virtual one, in which waiting for a deadline
// moves the clock to it instead of sleeping.
class TClock {
  public:
    virtual ~TClock() = default;
    virtual std::uint64_t Now() = 0;  // milliseconds, never going back
    virtual void Sleep(std::uint32_t ms) = 0;
    // Waits on `cv` (with `lock` held) until `ready()` or until Now() reaches `deadline`.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::uint64_t deadline, const std::function<bool()>& ready) = 0;
};

class TSteadyClock final : public TClock {
  public:
    std::uint64_t Now() override;
    void Sleep(std::uint32_t ms) override;
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::uint64_t deadline, const std::function<bool()>& ready) override;
};

// Time moves only when someone sleeps, waits for a deadline with nothing to do, or calls
// Advance. Safe to use from several threads.
class TVirtualClock final : public TClock {
  public:
    explicit TVirtualClock(std::uint64_t start = 0) : now_(start) {}
    std::uint64_t Now() override { return now_.load(); }
    void Sleep(std::uint32_t ms) override { AdvanceTo(Now() + ms); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::uint64_t deadline, const std::function<bool()>& ready) override;

    void Advance(std::uint32_t ms) { AdvanceTo(Now() + ms); }
    void AdvanceTo(std::uint64_t t);

  private:
    std::atomic<std::uint64_t> now_;
};

// The clock in use; the steady clock unless SetClock installed another. Install before any
// thread other than the main one runs.
TClock& Clock();
void SetClock(std::shared_ptr<TClock> clock);  // null restores the steady clock

// A deadline as the timeout of a wait in whole milliseconds (poll, SDL): -1 without one,
// nothing once the clock has reached it. At most 2^30 ms, well inside a signed 32-bit count
// that a library may add to its own 32-bit ticks; a wait that long wakes and looks again.
inline std::optional<int> TimeoutUntil(std::optional<std::uint64_t> deadline) {
    if (!deadline) return -1;
    const std::uint64_t now = Clock().Now();
    if (now >= *deadline) return std::nullopt;
    return static_cast<int>(std::min<std::uint64_t>(*deadline - now, 1u << 30));
}

// Waits on `cv` (with `lock` held) until `ready()`, or until the clock reaches `deadline`
// when there is one.
inline void WaitReady(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                      std::optional<std::uint64_t> deadline, const std::function<bool()>& ready) {
    if (deadline)
        Clock().WaitUntil(lock, cv, *deadline, ready);
    else
        cv.wait(lock, ready);
}

// Milliseconds of the clock as an unsigned 32-bit count that wraps; take differences modulo
// 2^32.
std::uint32_t GetTickCount();
void Sleep(std::uint32_t ms);
