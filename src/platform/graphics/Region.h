#pragma once
#include <span>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/RegionStorage.h"

enum class TRegionOp { Or, And, Xor };  // RGN_OR, RGN_AND, RGN_XOR

// A set of pixels kept as sorted y-bands of x-spans: every row of a band has the same
// spans, spans are sorted and neither overlap nor touch, and neighbouring bands differ.
// That canonical form makes equal sets compare equal.
class TRegion {
  public:
    struct Span {
        int Left;
        int Right;  // exclusive
        friend bool operator==(const Span&, const Span&) = default;
    };

    TRegion() = default;  // empty

    // min(l, r) <= x < max(l, r), min(t, b) <= y < max(t, b): reversed corners are normalised.
    static TRegion Rect(int l, int t, int r, int b);
    static TRegion Rect(const TRect& r) { return Rect(r.Left, r.Top, r.Right, r.Bottom); }
    // A rectangle whose corners are cut along quarter ellipses ew wide and eh high.
    static TRegion RoundRect(int l, int t, int r, int b, int ew, int eh);
    // A filled polygon, closed back to its first point, under the non-zero winding rule: the
    // pixels whose centres lie inside, a centre on a side belonging to the shape on its right,
    // so shapes sharing a side neither overlap nor leave a gap. Coordinates are clamped to
    // +-2^28.
    static TRegion Polygon(std::span<const TPoint> points);
    // The union of many rectangles, built in one sweep.
    static TRegion FromRects(std::span<const TRect> rects);

    void Combine(const TRegion& other, TRegionOp op);

    bool IsEmpty() const { return bands_.empty(); }
    bool Contains(int x, int y) const;
    TRect Bounds() const;

    // Calls f(top, bottom, spans) for every band, top to bottom.
    template <typename F>
    void ForEachBand(F&& f) const {
        for (const Band& b : bands_)
            f(b.Top, b.Bottom, std::span<const Span>(spans_.data() + b.First, b.Count));
    }

    friend bool operator==(const TRegion& a, const TRegion& b);

  private:
    // This thread's region for building a result in storage kept from call to call, emptied;
    // copying it out gives the result storage of its exact size.
    static TRegion& Scratch();
    // Appends a band below the last one, merging it into the last when the spans match.
    void AddBand(int top, int bottom, std::span<const Span> spans);

    struct Band {
        int Top;
        int Bottom;  // exclusive
        int First;   // index into spans_
        int Count;
    };
    std::vector<Band, RegionAllocator<Band>> bands_;
    std::vector<Span, RegionAllocator<Span>> spans_;
};
