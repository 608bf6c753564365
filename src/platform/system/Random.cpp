/*
 * Advances one shared 32-bit state by a multiply-and-add step and scales it to the range asked
 * for; nothing locks it, so callers on several threads must take turns.
 */
#include "platform/system/Random.h"

#include <chrono>

namespace {
std::uint32_t seed = 0;
}

std::int32_t Random(std::int32_t n) {
    seed = seed * 134775813u + 1u;  // wraps modulo 2^32
    if (n <= 0) return 0;
    // The high half of the 64-bit product is the result: a state of 0x80000000 with n = 10 gives
    // 5.
    return static_cast<std::int32_t>((std::uint64_t{seed} * static_cast<std::uint32_t>(n)) >> 32);
}

void Randomize() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto msOfDay = duration_cast<milliseconds>(now).count() % (24LL * 60 * 60 * 1000);
    seed = static_cast<std::uint32_t>(msOfDay);
}

std::uint32_t GetRandSeed() { return seed; }
void SetRandSeed(std::uint32_t value) { seed = value; }
