/*
 * Hands out bitmap rows at a 4-byte aligned stride, copying only when the bitmap's own stride
 * differs.
 */
#include "platform/backends/win32/DibRows.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Bitmap.h"

// Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to 16.
std::ptrdiff_t DibStride(int width) { return (std::ptrdiff_t{width} * 3 + 3) & ~std::ptrdiff_t{3}; }

const std::uint8_t* DibRows(const TBitmap& bitmap, int rows, std::vector<std::uint8_t>& scratch) {
    rows = std::clamp(rows, 0, bitmap.Height());
    const std::ptrdiff_t stride = DibStride(bitmap.Width());
    // No rows, no pointer: callers must expect null.
    if (rows == 0) return nullptr;
    if (bitmap.Stride() == stride) return bitmap.ScanLine(0);
    scratch.assign(static_cast<std::size_t>(stride * rows), 0);
    for (int y = 0; y < rows; ++y)
        std::memcpy(scratch.data() + y * stride, bitmap.ScanLine(y),
                    static_cast<std::size_t>(bitmap.Width()) * 3);
    return scratch.data();
}
