/*
 * Keeps the offsets twice, in stored order for numbering and in show order for playing, and walks
 * the second with an index that only Take() wraps.
 */
#include "saver/PictureSequence.h"

#include <algorithm>
#include <utility>

#include "platform/system/Random.h"

// Members initialise in declaration order, so `stored_` copies the list before `order_` moves it
// away.
TPictureSequence::TPictureSequence(std::vector<std::int32_t> offsets, bool shuffle)
    : stored_(offsets), order_(std::move(offsets)), shuffle_(shuffle) {}

std::int32_t TPictureSequence::StoredNumber(std::int32_t offset) const {
    // An offset not in the list gives the list's size plus one.
    return static_cast<std::int32_t>(std::find(stored_.begin(), stored_.end(), offset) -
                                     stored_.begin()) +
           1;
}

void TPictureSequence::ShufflePictures() {
    Randomize();
    for (std::int32_t i = 0; i < Count(); ++i) {
        const std::int32_t j = Random(Count());
        std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(j)]);
    }
}

std::int32_t TPictureSequence::Take() {
    if (index_ > Count() - 1) {
        index_ = 0;
        if (shuffle_) ShufflePictures();
    }
    return order_[static_cast<std::size_t>(index_)];
}

std::optional<std::int32_t> TPictureSequence::Next(std::int32_t ahead) const {
    if (order_.empty()) return std::nullopt;
    const std::int32_t at = index_ + ahead;
    if (at < Count()) return order_[static_cast<std::size_t>(at)];
    // A list of one comes out of any shuffle as it went in.
    if (shuffle_ && Count() > 1) return std::nullopt;
    // With three pictures in stored order, index 2 and `ahead` 2 give 4 % 3 = 1, the second
    // picture.
    return order_[static_cast<std::size_t>(at % Count())];
}
