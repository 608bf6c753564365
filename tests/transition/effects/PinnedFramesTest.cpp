#include <gtest/gtest.h>

#include "support/PinnedRuns.h"

namespace {

// Every style byte on both pairs shows the frames pinned in pinned_frames.txt.
TEST(PinnedFrames, EveryStyleByteShowsItsPinnedFrames) { ExpectPinned(StyleFramePins()); }

}  // namespace
