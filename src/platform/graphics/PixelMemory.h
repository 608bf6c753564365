#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// Where a bitmap's pixels live. Left uninitialised: every pixel is written before it is
// read. Screen-sized stores are mapped on their own in huge pages where the system gives
// them, and their pages faulted in one call: a new full-HD frame costs 2.7 ms instead of
// some 17 ms in fifteen hundred faults when a transition starts, under a virtual machine.
void* MapPixels(std::size_t bytes);
void UnmapPixels(void* pixels, std::size_t bytes);
inline constexpr std::size_t kMappedPixelBytes = std::size_t{4} << 20;

template <class T>
struct TPixelAllocator {
    using value_type = T;
    TPixelAllocator() = default;
    template <class U>
    TPixelAllocator(const TPixelAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n * sizeof(T) < kMappedPixelBytes) return std::allocator<T>().allocate(n);
        return static_cast<T*>(MapPixels(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kMappedPixelBytes) return std::allocator<T>().deallocate(p, n);
        UnmapPixels(p, n * sizeof(T));
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const TPixelAllocator&, const TPixelAllocator&) { return true; }
};
