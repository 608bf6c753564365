#include "platform/graphics/Region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>

#include "platform/graphics/FrameScratch.h"

namespace {

using Span = TRegion::Span;

// Spans of one row where op(inA, inB) holds, from two canonical span lists: a walk over the
// merged boundaries, deciding only after every boundary at the same x has been passed, so the
// result neither overlaps nor touches.
template <typename Op>
void CombineSpans(std::span<const Span> a, std::span<const Span> b, Op op, std::vector<Span>& out) {
    out.clear();
    const auto boundary = [](std::span<const Span> s, std::size_t i) {
        return i % 2 == 0 ? s[i / 2].Left : s[i / 2].Right;
    };
    const std::size_t endA = 2 * a.size();
    const std::size_t endB = 2 * b.size();
    std::size_t ia = 0;
    std::size_t ib = 0;
    bool inside = false;
    int start = 0;
    while (ia < endA || ib < endB) {
        int x = std::numeric_limits<int>::max();
        if (ia < endA) x = boundary(a, ia);
        if (ib < endB) x = std::min(x, boundary(b, ib));
        while (ia < endA && boundary(a, ia) == x) ++ia;
        while (ib < endB && boundary(b, ib) == x) ++ib;
        // An odd boundary index means we are inside a span of that list.
        const bool now = op(ia % 2 == 1, ib % 2 == 1);
        if (now == inside) continue;
        if (now)
            start = x;
        else
            out.push_back({start, x});
        inside = now;
    }
}

bool Apply(TRegionOp op, bool inA, bool inB) {
    switch (op) {
        case TRegionOp::Or:
            return inA || inB;
        case TRegionOp::And:
            return inA && inB;
        case TRegionOp::Xor:
            return inA != inB;
    }
    return false;
}

// The overlaps of two canonical span lists, which are canonical again: two of them can only
// touch where one list had touching spans.
void IntersectSpans(std::span<const Span> a, std::span<const Span> b, std::vector<Span>& out) {
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const int left = std::max(a[i].Left, b[j].Left);
        const int right = std::min(a[i].Right, b[j].Right);
        if (left < right) out.push_back({left, right});
        if (a[i].Right < b[j].Right)
            ++i;
        else
            ++j;
    }
}

// Rows are sampled at their centres, so every coordinate is kept where doubling it and
// multiplying two differences stays well inside 64 bits.
constexpr int kPolygonLimit = 1 << 28;

// Stable order by Top. Rectangles usually start on few distinct rows (cells of a grid), where
// counting them into place beats comparing them.
void SortByTop(std::vector<TRect>& rects) {
    if (rects.size() < 2) return;
    const auto [low, high] = std::ranges::minmax_element(rects, {}, &TRect::Top);
    const std::int64_t top = low->Top;
    const std::int64_t rows = std::int64_t{high->Top} - top + 1;
    if (rows > 4 * static_cast<std::int64_t>(rects.size()) + 256) {
        std::ranges::stable_sort(rects, {}, &TRect::Top);
        return;
    }
    std::vector<std::size_t>& first = FrameScratch().FromRects.FirstOfRow;
    std::vector<TRect>& sorted = FrameScratch().FromRects.Sorted;
    first.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (const TRect& r : rects) ++first[static_cast<std::size_t>(r.Top - top) + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    sorted.resize(rects.size());
    for (const TRect& r : rects) sorted[first[static_cast<std::size_t>(r.Top - top)]++] = r;
    rects.swap(sorted);
}

std::int64_t CeilDiv(std::int64_t num, std::int64_t den) {  // den > 0
    const std::int64_t q = num / den;
    return q * den < num ? q + 1 : q;
}

}  // namespace

void TRegion::AddBand(int top, int bottom, std::span<const Span> spans) {
    if (top >= bottom || spans.empty()) return;
    if (!bands_.empty()) {
        Band& last = bands_.back();
        const std::span<const Span> lastSpans(spans_.data() + last.First, last.Count);
        if (last.Bottom == top && std::ranges::equal(lastSpans, spans)) {
            last.Bottom = bottom;
            return;
        }
    }
    bands_.push_back(
        {top, bottom, static_cast<int>(spans_.size()), static_cast<int>(spans.size())});
    spans_.insert(spans_.end(), spans.begin(), spans.end());
}

TRegion& TRegion::Scratch() {
    TRegion& scratch = FrameScratch().Region;
    scratch.bands_.clear();
    scratch.spans_.clear();
    return scratch;
}

TRegion TRegion::Rect(int l, int t, int r, int b) {
    TRegion region;
    const Span span{std::min(l, r), std::max(l, r)};
    region.AddBand(
        std::min(t, b), std::max(t, b),
        span.Left < span.Right ? std::span<const Span>(&span, 1) : std::span<const Span>());
    return region;
}

TRegion TRegion::FromRects(std::span<const TRect> rects) {
    // A style builds a region like this every frame.
    auto& scratch = FrameScratch().FromRects;
    std::vector<TRect>& starts = scratch.Starts;
    std::vector<TRect>& active = scratch.Active;
    std::vector<TRect>& merged = scratch.Merged;
    std::vector<Span>& spans = scratch.Spans;
    starts.clear();
    active.clear();
    for (const TRect& r : rects) {
        const TRect n = r.Normalized();
        if (!n.IsEmpty()) starts.push_back(n);
    }
    SortByTop(starts);

    // Sweep down the event rows (where a rectangle begins or ends); between two of them the
    // active rectangles, kept sorted by Left, merge into the spans of one band.
    TRegion& region = Scratch();
    const auto byLeft = [](const TRect& p, const TRect& q) { return p.Left < q.Left; };
    std::size_t next = 0;
    int y = 0;
    int firstEnd = std::numeric_limits<int>::max();  // the earliest Bottom among the active
    while (next < starts.size() || !active.empty()) {
        if (active.empty()) y = starts[next].Top;
        if (firstEnd <= y) std::erase_if(active, [y](const TRect& r) { return r.Bottom <= y; });
        const auto oldCount = static_cast<std::ptrdiff_t>(active.size());
        for (; next < starts.size() && starts[next].Top == y; ++next)
            active.push_back(starts[next]);
        if (active.empty()) continue;
        const auto arrivals = static_cast<std::ptrdiff_t>(active.size()) - oldCount;
        if (arrivals > 0 && arrivals <= 4) {
            // A few newcomers (a bar crossing a lattice) are cheaper to slot in one by one.
            for (auto i = oldCount; i < static_cast<std::ptrdiff_t>(active.size()); ++i) {
                const TRect r = active[static_cast<std::size_t>(i)];
                const auto at = std::upper_bound(active.begin(), active.begin() + i, r, byLeft);
                std::move_backward(at, active.begin() + i, active.begin() + i + 1);
                *at = r;
            }
        } else if (arrivals > 0) {
            std::sort(active.begin() + oldCount, active.end(), byLeft);
            merged.resize(active.size());
            std::merge(active.begin(), active.begin() + oldCount, active.begin() + oldCount,
                       active.end(), merged.begin(), byLeft);
            active.swap(merged);
        }

        // Written without branches: whether a rectangle joins the span before it is as good
        // as random.
        firstEnd = std::numeric_limits<int>::max();
        spans.resize(active.size());
        std::size_t count = 0;
        Span current{active.front().Left, active.front().Right};
        for (const TRect& r : active) {
            firstEnd = std::min(firstEnd, r.Bottom);
            const bool gap = r.Left > current.Right;
            spans[count] = current;
            count += gap;
            current.Left = gap ? r.Left : current.Left;
            current.Right = gap ? r.Right : std::max(current.Right, r.Right);
        }
        spans[count++] = current;
        const int bottom = next < starts.size() ? std::min(firstEnd, starts[next].Top) : firstEnd;
        region.AddBand(y, bottom, std::span<const Span>(spans.data(), count));
        y = bottom;
    }
    return TRegion(region);
}

TRegion TRegion::RoundRect(int l, int t, int r, int b, int ew, int eh) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const std::int64_t width = std::int64_t{r} - l;
    const std::int64_t height = std::int64_t{b} - t;
    const std::int64_t cornerW = std::min<std::int64_t>(std::llabs(ew), width);
    const std::int64_t cornerH = std::min<std::int64_t>(std::llabs(eh), height);
    if (cornerW < 2 || cornerH < 2) return Rect(l, t, r, b);

    // Each corner is a quarter of the ellipse through the centres of the outermost pixels of
    // its cornerW x cornerH box. Rows are sampled at their centres, and a row's span ends at
    // the pixel edge nearest to where the ellipse crosses it, as a scan converter would.
    const double a = static_cast<double>(cornerW - 1) / 2;
    const double c = static_cast<double>(cornerH - 1) / 2;
    const auto inset = [&](std::int64_t k) {  // k rows in from the top or bottom side
        const double dy = (c - static_cast<double>(k)) / c;
        const double dx = a * std::sqrt(std::max(0.0, 1 - dy * dy));
        return static_cast<int>(std::max(0.0, std::ceil(a - dx - 0.5)));
    };
    const int cornerRows = static_cast<int>(std::ceil(c));
    std::vector<int> insets(static_cast<std::size_t>(cornerRows));
    for (int k = 0; k < cornerRows; ++k) insets[static_cast<std::size_t>(k)] = inset(k);

    TRegion region;
    const auto addRow = [&](int top, int bottom, int in) {
        const Span span{l + in, r - in};
        if (span.Left < span.Right) region.AddBand(top, bottom, std::span<const Span>(&span, 1));
    };
    for (int k = 0; k < cornerRows; ++k)
        addRow(t + k, t + k + 1, insets[static_cast<std::size_t>(k)]);
    addRow(t + cornerRows, b - cornerRows, 0);
    for (int k = cornerRows - 1; k >= 0; --k)
        addRow(b - 1 - k, b - k, insets[static_cast<std::size_t>(k)]);
    return region;
}

TRegion TRegion::Polygon(std::span<const TPoint> points) {
    using Edge = TFrameScratch::Edge;
    using Crossing = TFrameScratch::Crossing;
    auto& scratch = FrameScratch().Polygon;
    std::vector<Edge>& edges = scratch.Edges;
    std::vector<const Edge*>& active = scratch.Active;
    std::vector<Crossing>& crossings = scratch.Crossings;
    std::vector<Span>& spans = scratch.Spans;
    edges.clear();
    const auto clamp = [](int v) {
        return std::int64_t{std::clamp(v, -kPolygonLimit, kPolygonLimit)};
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& p = points[i];
        const TPoint& q = points[(i + 1) % points.size()];
        if (p.Y == q.Y) continue;
        // Both orientations of a side are stored top to bottom, so a side shared by two
        // polygons crosses every row at exactly the same place in both.
        Edge e = p.Y < q.Y ? Edge{clamp(p.X), clamp(p.Y), clamp(q.X), clamp(q.Y), 1}
                           : Edge{clamp(q.X), clamp(q.Y), clamp(p.X), clamp(p.Y), -1};
        if (e.Y0 != e.Y1) edges.push_back(e);
    }

    // Sweep the rows with the sides that cross them, sides joining as the rows reach them.
    std::ranges::sort(edges, {}, &Edge::Y0);
    TRegion& region = Scratch();
    active.clear();
    std::size_t next = 0;
    std::int64_t y = edges.empty() ? 0 : edges.front().Y0;
    while (next < edges.size() || !active.empty()) {
        if (active.empty()) y = std::max(y, edges[next].Y0);
        std::erase_if(active, [y](const Edge* e) { return e->Y1 <= y; });
        for (; next < edges.size() && edges[next].Y0 <= y; ++next) active.push_back(&edges[next]);
        crossings.clear();
        for (const Edge* e : active) {
            // The first pixel whose centre lies at or right of the side at the row's centre:
            // ceil(x0 + (y + 1/2 - y0) (x1 - x0) / (y1 - y0) - 1/2), in exact integers.
            const std::int64_t dy = e->Y1 - e->Y0;
            const std::int64_t num =
                2 * e->X0 * dy + (2 * y + 1 - 2 * e->Y0) * (e->X1 - e->X0) - dy;
            crossings.push_back({CeilDiv(num, 2 * dy), e->Winding});
        }
        std::ranges::sort(crossings, {}, &Crossing::X);
        spans.clear();
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size();) {
            const std::int64_t x = crossings[i].X;
            const bool wasInside = winding != 0;
            for (; i < crossings.size() && crossings[i].X == x; ++i)
                winding += crossings[i].Winding;
            const bool inside = winding != 0;
            if (inside && !wasInside)
                spans.push_back({static_cast<int>(x), static_cast<int>(x)});
            else if (!inside && wasInside)
                spans.back().Right = static_cast<int>(x);
        }
        region.AddBand(static_cast<int>(y), static_cast<int>(y + 1), spans);
        ++y;
    }
    return TRegion(region);
}

void TRegion::Combine(const TRegion& other, TRegionOp op) {
    TRegion& result = Scratch();
    const auto opFn = [op](bool inA, bool inB) { return Apply(op, inA, inB); };
    std::vector<Span>& spans = FrameScratch().CombinedSpans;
    const auto spansOf = [](const TRegion& r, std::size_t i) {
        const Band& band = r.bands_[i];
        return std::span<const Span>(r.spans_.data() + band.First, band.Count);
    };
    std::size_t ia = 0;
    std::size_t ib = 0;
    const std::size_t na = bands_.size();
    const std::size_t nb = other.bands_.size();
    constexpr int kNone = std::numeric_limits<int>::max();
    int y = std::min(na ? bands_[0].Top : kNone, nb ? other.bands_[0].Top : kNone);
    while (ia < na || ib < nb) {
        while (ia < na && bands_[ia].Bottom <= y) ++ia;
        while (ib < nb && other.bands_[ib].Bottom <= y) ++ib;
        if (ia == na && ib == nb) break;
        const int topA = ia < na ? bands_[ia].Top : kNone;
        const int topB = ib < nb ? other.bands_[ib].Top : kNone;
        const bool inA = topA <= y;
        const bool inB = topB <= y;
        if (!inA && !inB) {
            y = std::min(topA, topB);
            continue;
        }
        const int bottom =
            std::min(inA ? bands_[ia].Bottom : topA, inB ? other.bands_[ib].Bottom : topB);
        const auto a = inA ? spansOf(*this, ia) : std::span<const Span>();
        const auto b = inB ? spansOf(other, ib) : std::span<const Span>();
        if (std::ranges::equal(a, b)) {  // crossing lattices share many bands
            if (op != TRegionOp::Xor) result.AddBand(y, bottom, a);
        } else {
            if (op == TRegionOp::And)
                IntersectSpans(a, b, spans);
            else
                CombineSpans(a, b, opFn, spans);
            result.AddBand(y, bottom, spans);
        }
        y = bottom;
    }
    // The scratch region takes the old storage in exchange, to build the next result in.
    bands_.swap(result.bands_);
    spans_.swap(result.spans_);
}

bool TRegion::Contains(int x, int y) const {
    const auto band =
        std::ranges::partition_point(bands_, [y](const Band& b) { return b.Bottom <= y; });
    if (band == bands_.end() || band->Top > y) return false;
    const std::span<const Span> spans(spans_.data() + band->First, band->Count);
    const auto span =
        std::ranges::partition_point(spans, [x](const Span& s) { return s.Right <= x; });
    return span != spans.end() && span->Left <= x;
}

TRect TRegion::Bounds() const {
    if (bands_.empty()) return {};
    TRect bounds{std::numeric_limits<int>::max(), bands_.front().Top,
                 std::numeric_limits<int>::min(), bands_.back().Bottom};
    for (const Band& b : bands_) {
        bounds.Left = std::min(bounds.Left, spans_[b.First].Left);
        bounds.Right = std::max(bounds.Right, spans_[b.First + b.Count - 1].Right);
    }
    return bounds;
}

bool operator==(const TRegion& a, const TRegion& b) {
    if (a.bands_.size() != b.bands_.size()) return false;
    for (std::size_t i = 0; i < a.bands_.size(); ++i) {
        const TRegion::Band& p = a.bands_[i];
        const TRegion::Band& q = b.bands_[i];
        if (p.Top != q.Top || p.Bottom != q.Bottom) return false;
        if (!std::ranges::equal(std::span(a.spans_.data() + p.First, p.Count),
                                std::span(b.spans_.data() + q.First, q.Count)))
            return false;
    }
    return true;
}
