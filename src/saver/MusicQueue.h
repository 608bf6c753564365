#pragma once
#include <cstdint>

// How the pieces follow one another, as the settings record stores it in `SoundRandom`.
enum TSoundRandom : std::int32_t {
    srInOrder = 1,    // the list in turn, over and over; also what any unknown value means
    srRandom = 2,     // each piece drawn anew, repeats possible
    srRepeatOne = 3,  // one piece, drawn at the start, over and over
};

// The stored value as an order: anything unknown plays the list in turn.
TSoundRandom SoundRandomOf(std::int32_t stored);

// Which music piece plays next. Draws come from the program-wide generator.
class TMusicQueue {
  public:
    TMusicQueue() = default;
    TMusicQueue(std::int32_t count, TSoundRandom order) : count_(count), order_(order) {}

    // At the start of the music: the piece to repeat is drawn here, even from an empty list
    // (the draw still moves the generator on).
    void Start();
    // The piece to play now, the queue moved on to the one after. Not for an empty list.
    std::int32_t Take();
    // The position of the next piece.
    std::int32_t SoundIndex() const { return index_; }

  private:
    std::int32_t count_ = 0;
    TSoundRandom order_ = srInOrder;
    std::int32_t index_ = 0;
};
