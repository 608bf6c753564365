#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// The order of the show's pictures and where the show stands in it. Shuffled orders are
// drawn from the program-wide generator, whose sequence the music and the random styles
// share, so every draw happens at the moment the show has always made it.
class TPictureSequence {
  public:
    TPictureSequence() = default;
    // `offsets` in stored order; `shuffle` draws a new order at every wrap.
    TPictureSequence(std::vector<std::int32_t> offsets, bool shuffle);

    std::int32_t Count() const { return static_cast<std::int32_t>(order_.size()); }
    // The position of the picture the next step shows; it reads Count() after the last picture
    // until the next step wraps it.
    std::int32_t PicIndex() const { return index_; }
    const std::vector<std::int32_t>& Order() const { return order_; }
    // The picture's number in the file, from 1, whatever the shuffle did (the first entry that
    // names `offset`).
    std::int32_t StoredNumber(std::int32_t offset) const;

    // Reseeds the generator from the clock and swaps each position with a draw from the whole
    // list (not Fisher-Yates: exactly Count() draws).
    void ShufflePictures();

    // The offset the step shows now. Past the end it wraps to the first picture, shuffling first
    // when the order is shuffled. Not for an empty list.
    std::int32_t Take();
    // Moves past the picture Take() gave.
    void Advance() { ++index_; }

    // What Take() will give after `ahead` more Advance() calls, with no draw and no change.
    // Nothing for an empty list, or when that turn wraps a shuffled list of several pictures:
    // its order is drawn only when that step starts, after whatever the music draws meanwhile.
    std::optional<std::int32_t> Next(std::int32_t ahead = 0) const;

  private:
    std::vector<std::int32_t> stored_;
    std::vector<std::int32_t> order_;
    bool shuffle_ = false;
    std::int32_t index_ = 0;
};
