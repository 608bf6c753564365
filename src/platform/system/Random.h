#pragma once
#include <cstdint>

// The program-wide pseudo-random generator: one 32-bit state that starts at 0 and is
// never seeded at start-up, so a run is repeatable until something calls Randomize.

// A number in 0..n-1 (0 for n <= 0); every call advances the state.
std::int32_t Random(std::int32_t n);

// Reseeds from the UTC time of day: ((hour * 60 + minute) * 60 + second) * 1000 + ms.
void Randomize();

std::uint32_t GetRandSeed();
void SetRandSeed(std::uint32_t seed);
