#pragma once
#include <algorithm>
#include <cstdint>

// Integer geometry. A rectangle covers Left <= x < Right and Top <= y < Bottom; integer
// division truncates toward zero, as C++ `/` does.

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A width and a height, kept apart from TPoint so that a size is never taken for a place.
struct TSize {
    int cx = 0;
    int cy = 0;

    int Width() const { return cx; }
    int Height() const { return cy; }
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // The rectangle of `size` whose top-left corner is `at`.
    static TRect At(TPoint at, TSize size) { return {at.X, at.Y, at.X + size.cx, at.Y + size.cy}; }

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TSize Size() const { return {Width(), Height()}; }
    TPoint TopLeft() const { return {Left, Top}; }
    bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TRect Intersect(const TRect& o) const {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
                std::min(Bottom, o.Bottom)};
    }
    // Left/Right and Top/Bottom swapped where given reversed.
    TRect Normalized() const {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                std::max(Top, Bottom)};
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// a * b / c on the 64-bit product, rounded to nearest with halves away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
inline std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t absProduct = product < 0 ? -product : product;
    const std::int64_t absDivisor = c < 0 ? -std::int64_t{c} : c;
    std::int64_t q = (absProduct + absDivisor / 2) / absDivisor;
    if ((product < 0) != (c < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<std::int32_t>(q);
}
