#pragma once
#include <cstdint>
#include <optional>

// The index of the picture the next slide step starts with, given PicIndex after the last
// step: known ahead except across a wrap that reshuffles, whose draws from the generator
// belong to that step and must not come earlier. Nothing for an empty list.
std::optional<std::int32_t> UpcomingPicture(std::int32_t picIndex, std::int32_t picCount,
                                            bool reshuffles);
