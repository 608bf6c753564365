#include "platform/graphics/PresentRects.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int64_t Area(const TRect& r) { return std::int64_t{r.Width()} * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Joins `r` into `last` when one rectangle over both costs no more than the two apart.
bool JoinCheaply(TRect& last, const TRect& r, std::int64_t overhead) {
    const TRect both = Union(last, r);
    if (Area(both) > Area(last) + Area(r) + overhead) return false;
    last = both;
    return true;
}

}  // namespace

std::vector<TRect> PresentRects(const TRegion& area, const TRect& bounds, int overheadPixels) {
    const std::int64_t overhead = std::max(overheadPixels, 0);
    std::vector<TRect> rects;
    area.ForEachBand([&](int top, int bottom, auto spans) {
        const std::size_t bandStart = rects.size();
        for (const TRegion::Span& span : spans) {
            const TRect r = TRect{span.Left, top, span.Right, bottom}.Intersect(bounds);
            if (r.IsEmpty()) continue;
            // Within a band only the last rectangle can take the next span.
            if (rects.size() > bandStart && JoinCheaply(rects.back(), r, overhead)) continue;
            rects.push_back(r);
        }
        // A band that came out as one rectangle may join the one above it.
        if (rects.size() == bandStart + 1 && bandStart > 0 &&
            JoinCheaply(rects[bandStart - 1], rects[bandStart], overhead))
            rects.pop_back();
    });
    return rects;
}
