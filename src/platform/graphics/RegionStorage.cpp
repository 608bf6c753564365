#include "platform/graphics/RegionStorage.h"

#include <bit>
#include <new>

namespace {

// Below this the heap serves blocks from its own bins without going to the kernel.
constexpr std::size_t kSmall = 16 * 1024;
// Larger blocks are not worth keeping: a frame holds few of them and they cost little
// beside the copying they serve.
constexpr std::size_t kLarge = 16 * 1024 * 1024;

// Blocks are whole powers of two, so a block given back with the size it was asked for
// falls into the class it was taken from.
std::size_t ClassOf(std::size_t bytes) { return std::bit_ceil(bytes); }

struct Slot {
    void* Block;
    std::size_t Bytes;
};
constexpr int kSlots = 8;
// Plain data, alive until the thread's storage goes, so that regions destroyed late at thread
// exit can still give their blocks back.
thread_local Slot slots[kSlots];
thread_local bool closed = false;

struct Release {
    ~Release() {
        closed = true;
        for (Slot& s : slots) {
            ::operator delete(s.Block);
            s = {};
        }
    }
};

bool Cached(std::size_t bytes) { return bytes >= kSmall && bytes <= kLarge; }

}  // namespace

void* TakeRegionStorage(std::size_t bytes) {
    if (!Cached(bytes)) return ::operator new(bytes);
    const std::size_t size = ClassOf(bytes);
    for (Slot& s : slots)
        if (s.Block && s.Bytes == size) {
            void* block = s.Block;
            s = {};
            return block;
        }
    return ::operator new(size);
}

void GiveRegionStorage(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (Cached(bytes) && !closed) {
        static thread_local Release release;  // frees the slots when the thread ends
        for (Slot& s : slots)
            if (!s.Block) {
                s = {block, ClassOf(bytes)};
                return;
            }
    }
    ::operator delete(block);
}
