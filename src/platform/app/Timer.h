#pragma once
#include <cstdint>

#include "platform/app/Component.h"

// Fires OnTimer on the main thread every Interval milliseconds while enabled; an interval
// of 0 never fires. Setting Enabled or Interval starts the countdown anew.
class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);

    TNotifyEvent OnTimer;

  private:
    void Reschedule();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
};
