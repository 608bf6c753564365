/*
 * Keeps the application's schedule in step with one timer: construction and both setters
 * reschedule it, and destruction takes it off.
 */
#include "platform/app/Timer.h"

#include "platform/app/Application.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) { Reschedule(); }

TTimer::~TTimer() { Application.RemoveTimer(*this); }

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Reschedule();
}

void TTimer::SetInterval(std::uint32_t interval) {
    interval_ = interval;
    Reschedule();
}

void TTimer::Reschedule() { Application.ScheduleTimer(*this, enabled_ && interval_ > 0); }
