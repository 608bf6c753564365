/*
 * Picks a style from the effect list, by a random draw or by an index that cycles through it.
 */
#include "saver/StyleChooser.h"

#include <utility>

#include "platform/system/Random.h"

TStyleChooser::TStyleChooser(std::vector<std::int32_t> effects, bool random)
    : effects_(std::move(effects)), random_(random) {}

TShowStyle TStyleChooser::Choose() {
    const auto count = static_cast<std::int32_t>(effects_.size());
    if (count == 0) return 0;
    if (random_) return static_cast<TShowStyle>(effects_[static_cast<std::size_t>(Random(count))]);
    const std::int32_t style = effects_[static_cast<std::size_t>(index_)];
    // With three effects the index goes 0, 1, 2 and back to 0.
    index_ = index_ < count - 1 ? index_ + 1 : 0;
    return static_cast<TShowStyle>(style);
}
