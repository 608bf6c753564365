#pragma once
#include <cstdint>
#include <map>
#include <string>

// What one run writes out of a content block, held to the block itself: an item that shares
// some of its bytes with another (a picture stream nested inside another's data, each listed
// at its own offset) would have those bytes written again with each, so a few kilobytes could
// make gigabytes. The same bytes named twice are the same item.
class TItemBounds {
  public:
    explicit TItemBounds(std::int64_t blockSize) : left_(blockSize) {}

    // The `size` bytes at `offset`, about to be written once more; no bytes, no item. Throws
    // EReadError "<what>: overlaps other items" when they share bytes with an item taken
    // before without being the very same bytes, or when everything written would come to
    // more than the block holds. Ranges are checked against their neighbours by offset alone.
    void Take(std::int64_t offset, std::int64_t size, const std::string& what);

  private:
    std::map<std::int64_t, std::int64_t> ends_;  // the end of each item, by its offset
    std::int64_t left_;
};
