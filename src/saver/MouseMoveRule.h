#pragma once
#include <cstdint>

#include "platform/graphics/Geometry.h"

// What the mouse-move exit rule remembers between events: the reference point that movements
// are measured from, and how many movements to ignore after an exit attempt.
class TMouseMoveRule {
  public:
    // No reference yet: the next movement only sets it.
    void Forget() { last_ = {-1, -1}; }
    // After an exit attempt the pointer may still be settling: ignore a few movements.
    void SkipAfterExitAttempt() { skip_ = 5; }
    // Whether a movement to `at` ends the show: 3 pixels or more on both axes at once from the
    // reference, which then moves there. Smaller movements leave the reference where it is.
    bool Moved(TPoint at);

    std::int32_t LastMouseX() const { return last_.X; }
    std::int32_t LastMouseY() const { return last_.Y; }
    std::int32_t MouseSkipCount() const { return skip_; }

  private:
    TPoint last_{-1, -1};
    std::int32_t skip_ = 0;
};
