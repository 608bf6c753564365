#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/app/Thread.h"

// Renders the next frame for the thread with the given serial.
using TFrameStep = std::function<void(std::uint64_t serial)>;

// The driver state that animation threads read between frames. The control writes it on
// the main thread; a thread holds it by shared_ptr, so a thread that outlives its control
// still reads valid memory and finds Step empty.
struct TTransitionFlags {
    std::atomic<bool> Manual{false};
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Reverse{false};
    std::atomic<std::uint8_t> Progress{0};
    std::atomic<std::uint16_t> Delay{40};
    // Main thread only: the control's step, empty once the control is destroyed.
    TFrameStep Step;

    // The transition has reached its end in the current direction.
    bool EndReached() const { return Reverse ? Progress == 0 : Progress == 100; }
};

// Keeps the time of a threaded transition and hands each frame to the main thread. It never
// draws and writes nothing of the control.
class TAnimateThread final : public TThread {
  public:
    TAnimateThread(std::shared_ptr<TTransitionFlags> flags, std::uint64_t serial);

    // Identifies this thread to its control, which steps only for the thread it started
    // last.
    std::uint64_t Serial() const { return serial_; }

  protected:
    void Execute() override;

  private:
    void NextFrame();  // main thread

    std::shared_ptr<TTransitionFlags> flags_;
    std::uint64_t serial_;
};
