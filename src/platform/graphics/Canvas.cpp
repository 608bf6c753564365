/*
 * Implements drawing on a bitmap: scaled copies, fills, outlines and the clip region. Copies first
 * map destination columns and rows to source positions, then write the visible spans band by band;
 * fills and outlines reach the pixels through one fill routine that walks the same bands. Areas
 * are cut to the bitmap before a row is addressed, since ScanLine checks nothing. The position
 * tables live in shared scratch storage and hold good until the next mapping into the same vector.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/ClippedBands.h"
#include "platform/graphics/FrameScratch.h"
#include "platform/graphics/RegionCopy.h"
#include "platform/graphics/ScaledRow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Span = TRegion::Span;
constexpr std::size_t kPixelBytes = 3;

// The destination positions one axis of a scaled copy writes, and the source position each
// one samples. Destination index i (0-based from the origin, mirrored for a negative extent)
// takes the source at s + ((2i + 1) * sExtent) / (2 * |dExtent|), the source position under
// the centre of the destination pixel. Positions whose source falls outside 0..srcLimit - 1
// are cut off; the mapping is monotonic, so they can only be at the ends.
struct AxisMap {
    int First = 0;                // first destination position written
    std::span<const int> Source;  // source position of First, First + 1, ...
    int End() const { return First + static_cast<int>(Source.size()); }
};

// The source positions are kept in `storage`, which keeps its capacity from call to call.
AxisMap MapAxis(int d, int dExtent, int s, int sExtent, int dstLimit, int srcLimit,
                std::vector<int>& storage) {
    AxisMap map;
    const std::int64_t n = dExtent < 0 ? -std::int64_t{dExtent} : dExtent;
    // The leftmost position covered. With d = 9 and an extent of -4 that is 6, and the copy covers
    // 6 to 9; an extent of 0 leaves the range empty.
    const std::int64_t lo = dExtent > 0 ? std::int64_t{d} : std::int64_t{d} + dExtent + 1;
    const std::int64_t first = std::max<std::int64_t>(lo, 0);
    const std::int64_t end = std::min<std::int64_t>(lo + n, dstLimit);
    if (first >= end) return map;

    // Walk i upwards, stepping the quotient and remainder of (2i + 1) * sExtent / (2n)
    // instead of dividing for every position.
    const std::int64_t count = end - first;
    // A mirrored copy counts i from d downwards, so its smallest visible i belongs to the
    // rightmost visible position.
    const std::int64_t iFirst = dExtent > 0 ? first - d : d - (end - 1);
    const std::int64_t divisor = 2 * n;
    const std::int64_t stepQ = 2 * std::int64_t{sExtent} / divisor;
    const std::int64_t stepR = 2 * std::int64_t{sExtent} % divisor;
    // For 5 source pixels onto 3, the divisor is 6 and the step is 1 remainder 4: 5/6, 15/6 and
    // 25/6 give the sources 0, 2 and 4. The remainder carries the fraction on, so no error builds
    // up.
    std::int64_t q = (2 * iFirst + 1) * sExtent / divisor;
    std::int64_t r = (2 * iFirst + 1) * sExtent % divisor;
    storage.resize(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        // Clamping to one past either end makes the value fit an int and still marks it as
        // outside.
        const std::int64_t source = std::clamp<std::int64_t>(s + q, -1, srcLimit);
        // Sources are computed in rising order, but stored by destination position, so a mirrored
        // copy fills the table from its end.
        const std::int64_t slot = dExtent > 0 ? k : count - 1 - k;
        storage[static_cast<std::size_t>(slot)] = static_cast<int>(source);
        q += stepQ;
        r += stepR;
        if (r >= divisor) {
            r -= divisor;
            ++q;
        }
    }
    const auto outside = [srcLimit](int source) { return source < 0 || source >= srcLimit; };
    // When every position is outside, both searches stop at the end and the result is an empty
    // span, which the caller tests for.
    const auto valid = std::ranges::find_if_not(storage, outside);
    const auto validEnd = std::find_if(valid, storage.end(), outside);
    map.First = static_cast<int>(first + (valid - storage.begin()));
    map.Source =
        std::span<const int>(storage).subspan(static_cast<std::size_t>(valid - storage.begin()),
                                              static_cast<std::size_t>(validEnd - valid));
    return map;
}

}  // namespace

void StretchBlt(TBitmap& dst, int dx, int dy, int dw, int dh, const TBitmap& src, int sx, int sy,
                int sw, int sh, const TRegion* clip) {
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0 || dst.Empty() || src.Empty()) return;
    if (&dst == &src) {
        // Copying a bitmap onto itself would read pixels already overwritten.
        TBitmap copy;
        copy.Assign(src);
        StretchBlt(dst, dx, dy, dw, dh, copy, sx, sy, sw, sh, clip);
        return;
    }
    // Taken after the self-copy branch, whose nested call fills the same tables.
    TFrameScratch& scratch = FrameScratch();
    const AxisMap cols = MapAxis(dx, dw, sx, sw, dst.Width(), src.Width(), scratch.Columns);
    const AxisMap rows = MapAxis(dy, dh, sy, sh, dst.Height(), src.Height(), scratch.Rows);
    if (cols.Source.empty() || rows.Source.empty()) return;
    if (clip && dw == sw && dh == sh) {  // one to one: source pixels sit at a fixed offset
        // Equal extents make both positive, so nothing is mirrored: with dx = 10 and sx = 4,
        // column 10 reads column 4, an offset of -6.
        CopyThroughRegion(dst, src, sx - dx, sy - dy,
                          {cols.First, rows.First, cols.End(), rows.End()}, *clip);
        return;
    }

    const bool sameWidth = dw == sw;  // columns map one to one: whole spans are one memcpy
    const auto colOffset = [&](int x) {
        return static_cast<std::size_t>(cols.Source[static_cast<std::size_t>(x - cols.First)]) *
               kPixelBytes;
    };

    ScaledRowPlan& scaledRows = scratch.ScaledRows;
    // The plan must match the current columns before Copy is called; equal widths do not use it.
    if (!sameWidth)
        scaledRows.Prepare(cols.Source, static_cast<std::size_t>(src.Stride()), rows.Source.size());
    const auto copyRow = [&](int y, std::span<const Span> spans) {
        std::uint8_t* out = dst.ScanLine(y);
        const std::uint8_t* in =
            src.ScanLine(rows.Source[static_cast<std::size_t>(y - rows.First)]);
        for (const Span& s : spans) {
            std::uint8_t* o = out + static_cast<std::size_t>(s.Left) * kPixelBytes;
            if (sameWidth) {
                std::memcpy(o, in + colOffset(s.Left),
                            static_cast<std::size_t>(s.Right - s.Left) * kPixelBytes);
                continue;
            }
            // The plan counts columns from the first one written, not from the edge of the bitmap.
            scaledRows.Copy(o, in, static_cast<std::size_t>(s.Left - cols.First),
                            static_cast<std::size_t>(s.Right - cols.First));
        }
    };
    // Copies from the destination row above, which already holds the scaled pixels. That row must
    // have been written with the same spans, so this cannot serve the first row of a band.
    const auto repeatRow = [&](int y, std::span<const Span> spans) {
        std::uint8_t* out = dst.ScanLine(y);
        const std::uint8_t* previous = dst.ScanLine(y - 1);
        for (const Span& s : spans) {
            const std::size_t offset = static_cast<std::size_t>(s.Left) * kPixelBytes;
            std::memcpy(out + offset, previous + offset,
                        static_cast<std::size_t>(s.Right - s.Left) * kPixelBytes);
        }
    };

    const TRect area{cols.First, rows.First, cols.End(), rows.End()};
    // Short spans scattered over a row defeat the hardware prefetcher: ask for the next
    // row's source pixels while this row is copied.
    const auto prefetchRow = [&](int y, std::span<const Span> spans) {
        const std::uint8_t* in =
            src.ScanLine(rows.Source[static_cast<std::size_t>(y - rows.First)]);
        for (const Span& s : spans) {
            __builtin_prefetch(in + colOffset(s.Left));
            // The last byte of the span's last pixel, as a span may reach over several cache
            // lines; Right itself is excluded.
            __builtin_prefetch(in + colOffset(s.Right - 1) + kPixelBytes - 1);
        }
    };

    ForEachClippedBand(clip, area, [&](int top, int bottom, std::span<const Span> spans) {
        for (int y = top; y < bottom; ++y) {
            const std::size_t k = static_cast<std::size_t>(y - rows.First);
            // Stays within the band, as the next band has other spans and rows.Source may end
            // there.
            if (y + 1 < bottom) prefetchRow(y + 1, spans);
            // Two source rows stretched onto six sample 0, 0, 0, 1, 1, 1: in one band that is two
            // scaled rows and four repeats.
            if (y > top && rows.Source[k] == rows.Source[k - 1])
                repeatRow(y, spans);
            else
                copyRow(y, spans);
        }
    });
}

void TCanvas::FillArea(const TRect& r, TColor color) {
    const TRect area = r.Intersect({0, 0, target_.Width(), target_.Height()});
    if (area.IsEmpty()) return;
    const TColor rgb = ColorToRGB(color);
    const std::uint8_t bgr[kPixelBytes] = {static_cast<std::uint8_t>(rgb >> 16),
                                           static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)};
    // One row of a single colour: any span can be copied from its start, wherever the span lies.
    std::vector<std::uint8_t> pattern(static_cast<std::size_t>(area.Width()) * kPixelBytes);
    for (std::size_t i = 0; i < pattern.size(); i += kPixelBytes)
        std::memcpy(pattern.data() + i, bgr, kPixelBytes);
    ForEachClippedBand(ClipRegion(), area, [&](int top, int bottom, std::span<const Span> spans) {
        for (int y = top; y < bottom; ++y)
            for (const Span& s : spans)
                std::memcpy(target_.ScanLine(y) + static_cast<std::size_t>(s.Left) * kPixelBytes,
                            pattern.data(),
                            static_cast<std::size_t>(s.Right - s.Left) * kPixelBytes);
    });
}

void TCanvas::FillRect(const TRect& r) { FillArea(r, Brush.Color); }

void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty() || Pen.Style == TPenStyle::psClear) return;
    // 64-bit, since the difference of two int coordinates may not fit an int.
    const std::int64_t w = std::int64_t{r.Right} - r.Left;
    const std::int64_t h = std::int64_t{r.Bottom} - r.Top;
    // The outline clockwise from the top-left corner, each side as its first pixel, a step and
    // a length; dashes run on from one side to the next.
    struct Side {
        std::int64_t X, Y;
        int StepX, StepY;
        std::int64_t Length;
    };
    // Each corner belongs to one side. A 4 x 3 outline has sides of 4, 2, 3 and 1, its 10 border
    // pixels; a single row or column leaves out the sides that would draw it twice.
    const Side sides[] = {
        {r.Left, r.Top, 1, 0, w},
        {std::int64_t{r.Right} - 1, std::int64_t{r.Top} + 1, 0, 1, h - 1},
        {std::int64_t{r.Right} - 2, std::int64_t{r.Bottom} - 1, -1, 0, h > 1 ? w - 1 : 0},
        {r.Left, std::int64_t{r.Bottom} - 2, 0, -1, w > 1 ? h - 2 : 0}};
    constexpr std::int64_t kDash = 4;
    constexpr std::int64_t kGap = 2;
    const bool dashed = Pen.Style == TPenStyle::psDash;
    // The steps k for which p + step * k lies in 0..limit - 1.
    struct Range {
        std::int64_t First, End;
    };
    // Solving for the steps up front keeps the walk to the visible part, however far the rectangle
    // reaches. A coordinate that does not move allows every step or none.
    const auto visible = [](std::int64_t p, int step, std::int64_t limit) -> Range {
        if (step > 0) return {-p, limit - p};
        if (step < 0) return {p - limit + 1, p + 1};
        if (p >= 0 && p < limit) return {INT64_MIN, INT64_MAX};
        return {0, 0};
    };
    std::int64_t phase = 0;
    for (const Side& side : sides) {
        const Range alongX = visible(side.X, side.StepX, target_.Width());
        const Range alongY = visible(side.Y, side.StepY, target_.Height());
        const std::int64_t first = std::max({std::int64_t{0}, alongX.First, alongY.First});
        const std::int64_t end = std::min({side.Length, alongX.End, alongY.End});
        // `phase` counts the pixels of the sides before, so dashes of 4 and gaps of 2 turn the
        // corners: after a top side of 10, the right side begins with the 2 pixels of a gap.
        const auto on = [&](std::int64_t k) {
            return !dashed || (phase + k) % (kDash + kGap) < kDash;
        };
        for (std::int64_t k = first; k < end;) {
            // Gathers neighbouring steps of the same state, so that a dash or a whole solid side
            // becomes one fill.
            std::int64_t runEnd = k + 1;
            while (runEnd < end && on(runEnd) == on(k)) ++runEnd;
            if (on(k)) {
                const auto x0 = static_cast<int>(side.X + side.StepX * k);
                const auto y0 = static_cast<int>(side.Y + side.StepY * k);
                const auto x1 = static_cast<int>(side.X + side.StepX * (runEnd - 1));
                const auto y1 = static_cast<int>(side.Y + side.StepY * (runEnd - 1));
                // The bottom and left sides run backwards, so the ends are put in order; the + 1
                // makes the far edge exclusive.
                FillArea({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1,
                          std::max(y0, y1) + 1},
                         Pen.Color);
            }
            k = runEnd;
        }
        // The full length counts, not the visible part, so the dashes stay in place when the
        // outline is partly off the bitmap. A single row gives the left side a length of -1, taken
        // as 0.
        phase += std::max<std::int64_t>(side.Length, 0);
    }
}

// The graphic does the drawing and gets this canvas, from which a bitmap takes the target and the
// clip region.
void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, {x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& dest, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, dest);
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& src, const TRect& source) {
    StretchBlt(target_, dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left,
               source.Top, source.Width(), source.Height(), ClipRegion());
}

// Replaces the region selected before; the two are not combined.
void TCanvas::SelectClipRegion(const TRegion& region) {
    const TRect surface{0, 0, target_.Width(), target_.Height()};
    const TRect bounds = region.Bounds();
    clip_ = region;
    // The intersection is needed just when the region reaches beyond the surface.
    if (bounds.Intersect(surface) != bounds) clip_->Combine(TRegion::Rect(surface), TRegionOp::And);
}

void TCanvas::LiftClipRegion() { clip_.reset(); }
