#pragma once
#include <algorithm>
#include <span>
#include <vector>

#include "platform/graphics/FrameScratch.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"

// Calls f(top, bottom, spans) for the parts of `area` inside `clip` (all of it without one),
// band by band; the spans are already cut to the area.
template <typename F>
void ForEachClippedBand(const TRegion* clip, const TRect& area, F&& f) {
    using Span = TRegion::Span;
    if (area.IsEmpty()) return;
    if (!clip) {
        const Span whole{area.Left, area.Right};
        f(area.Top, area.Bottom, std::span<const Span>(&whole, 1));
        return;
    }
    std::vector<Span>& cut = FrameScratch().ClippedBand;
    clip->ForEachBand([&](int top, int bottom, std::span<const Span> spans) {
        top = std::max(top, area.Top);
        bottom = std::min(bottom, area.Bottom);
        if (top >= bottom) return;
        cut.clear();
        for (const Span& s : spans) {
            const Span c{std::max(s.Left, area.Left), std::min(s.Right, area.Right)};
            if (c.Left < c.Right) cut.push_back(c);
        }
        if (!cut.empty()) f(top, bottom, std::span<const Span>(cut));
    });
}
