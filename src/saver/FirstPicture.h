#pragma once
#include <memory>
#include <string>

#include "saver/PictureAhead.h"

// The first picture's frame, begun before anything else of the saver window: this comes first
// among the window's bases, so the window and its renderer are made while the worker reads
// and decodes.
class TFirstPicture {
  protected:
    explicit TFirstPicture(const std::string& programFile);

    // The worker making it; null when the settings do not name the first picture yet (a
    // shuffled list, no pictures) or cannot be read, which the start-up then reports.
    std::unique_ptr<TPictureAhead> early_;
};
