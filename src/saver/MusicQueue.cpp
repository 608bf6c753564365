/*
 * Turns the stored order into list positions, handed out one at a time by Take.
 */
#include "saver/MusicQueue.h"

#include "platform/system/Random.h"

TSoundRandom SoundRandomOf(std::int32_t stored) {
    return stored == srRandom || stored == srRepeatOne ? static_cast<TSoundRandom>(stored)
                                                       : srInOrder;
}

void TMusicQueue::Start() {
    if (order_ == srRepeatOne) index_ = Random(count_);
}

std::int32_t TMusicQueue::Take() {
    // Past the end the list starts over: with 3 pieces, position 3 becomes 0.
    if (index_ > count_ - 1) index_ = 0;
    if (order_ == srRandom) index_ = Random(count_);
    const std::int32_t piece = index_;
    if (order_ != srRepeatOne) ++index_;
    return piece;
}
