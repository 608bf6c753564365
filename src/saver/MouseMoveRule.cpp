#include "saver/MouseMoveRule.h"

#include <cstdlib>

bool TMouseMoveRule::Moved(TPoint at) {
    if (skip_ > 0) {
        --skip_;
        return false;
    }
    if (last_.X == -1 && last_.Y == -1) {
        last_ = at;
        return false;
    }
    // Both axes at once: a pointer that only drifts along one edge does not count.
    if (std::abs(at.X - last_.X) < 3 || std::abs(at.Y - last_.Y) < 3) return false;
    last_ = at;
    return true;
}
