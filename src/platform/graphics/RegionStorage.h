#pragma once
#include <cstddef>

// Storage for region bands and spans. A transition builds and drops regions of the same few
// sizes every frame; large blocks are kept per thread and handed out again, so that they are
// not mapped and faulted in anew each time.
void* TakeRegionStorage(std::size_t bytes);
void GiveRegionStorage(void* block, std::size_t bytes) noexcept;

template <typename T>
struct RegionAllocator {
    using value_type = T;
    RegionAllocator() = default;
    template <typename U>
    RegionAllocator(const RegionAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeRegionStorage(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveRegionStorage(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const RegionAllocator<U>&) const {
        return true;
    }
};
