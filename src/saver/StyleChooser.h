#pragma once
#include <cstdint>
#include <vector>

#include "transition/FrameRenderer.h"

// Which transition style each slide gets: from the effect list in turn, or drawn from it at
// random with the program-wide generator; style 0 when the list is empty.
class TStyleChooser {
  public:
    TStyleChooser() = default;
    TStyleChooser(std::vector<std::int32_t> effects, bool random);

    // The next slide's style. A number outside 0..255 lands in the style's byte as it is.
    TShowStyle Choose();
    // The position of the next style in the ordered mode; the random mode leaves it alone.
    std::int32_t StyleIndex() const { return index_; }

  private:
    std::vector<std::int32_t> effects_;
    bool random_ = false;
    std::int32_t index_ = 0;
};
