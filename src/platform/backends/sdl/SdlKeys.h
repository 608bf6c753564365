#pragma once
#include <cstdint>

#include "platform/app/Messages.h"

// Keys that type a character keep SDL's code for it (Escape 27, Return 13, 'a' 97); the
// others, whose SDL codes do not fit in a TKey, become 0x8000 plus their scan code.
inline TKey KeyOf(std::int32_t sdlKey, int scanCode) {
    constexpr std::int32_t kScanCodeFlag = 1 << 30;  // SDLK_SCANCODE_MASK
    if ((sdlKey & kScanCodeFlag) == 0 && sdlKey >= 0 && sdlKey < 0x8000)
        return static_cast<TKey>(sdlKey);
    return static_cast<TKey>(0x8000 | (scanCode & 0x7FFF));
}
