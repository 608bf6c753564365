#include <gtest/gtest.h>

#include "support/PinnedRuns.h"

namespace {

// Whole transitions, and a chain of them drawing their styles at random, render the frames
// pinned in pinned_driver.txt, in order.
TEST(PinnedDriver, TransitionsRenderTheirPinnedFrames) { ExpectPinned(DriverFramePins()); }

}  // namespace
