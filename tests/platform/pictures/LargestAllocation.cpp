/*
 * Replaces the global operator new and delete for the whole test program, passing them on to
 * malloc and free. While LargestAllocation runs its action, requests on that thread also raise a
 * per-thread maximum, which it returns.
 */
#include "LargestAllocation.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Kept per thread, so blocks taken by other threads do not count.
thread_local bool watching = false;
thread_local std::size_t largest = 0;

void* Allocate(std::size_t size) {
    if (watching) largest = std::max(largest, size);
    // malloc may return null for zero bytes, which AllocateOrThrow would take for lack of memory.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

std::size_t LargestAllocation(const std::function<void()>& action) {
    struct Watch {
        Watch() {
            largest = 0;
            watching = true;
        }
        // Watching also stops when the action throws.
        ~Watch() { watching = false; }
    } watch;
    action();
    return largest;
}

// Every plain form, so that none of them pairs a block with a deallocator of another
// allocator (AddressSanitizer checks that).
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
