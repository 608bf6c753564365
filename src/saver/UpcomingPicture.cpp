/*
 * Computes the next step's index without changing any state: with three pictures, 2 stays 2 and 3
 * wraps to 0.
 */
#include "saver/UpcomingPicture.h"

std::optional<std::int32_t> UpcomingPicture(std::int32_t picIndex, std::int32_t picCount,
                                            bool reshuffles) {
    if (picCount <= 0) return std::nullopt;
    if (picIndex <= picCount - 1) return picIndex;
    if (reshuffles) return std::nullopt;
    return 0;
}
