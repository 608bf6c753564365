#include "platform/system/win32/Windows.h"

#include "platform/graphics/PixelMemory.h"

// Committed at once: every page is written when the bitmap is sized.
void* MapPixels(std::size_t bytes) {
    void* pixels = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pixels) throw std::bad_alloc();
    return pixels;
}

void UnmapPixels(void* pixels, std::size_t) { ::VirtualFree(pixels, 0, MEM_RELEASE); }
