#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/ScaledRow.h"

// The working storage of drawing a frame, kept per thread from call to call so that a
// frame allocates nothing once the first few have grown it. Each member belongs to one
// routine; none is held across a call into another routine that uses the same member.
struct TFrameScratch {
    using Span = TRegion::Span;

    // TRegion::FromRects and the sort by top edge under it.
    struct {
        std::vector<TRect> Starts, Active, Merged, Sorted;
        std::vector<std::size_t> FirstOfRow;
        std::vector<Span> Spans;
    } FromRects;

    // TRegion::Polygon's sweep.
    struct Edge {
        std::int64_t X0, Y0, X1, Y1;  // Y0 < Y1
        int Winding;
    };
    struct Crossing {
        std::int64_t X;
        int Winding;
    };
    struct {
        std::vector<Edge> Edges;
        std::vector<const Edge*> Active;
        std::vector<Crossing> Crossings;
        std::vector<Span> Spans;
    } Polygon;

    std::vector<Span> CombinedSpans;  // TRegion::Combine, one band at a time
    TRegion Region;                   // the region being built by any of them

    // StretchBlt: where each column and row comes from and the scaled rows' plan.
    std::vector<int> Columns, Rows;
    ScaledRowPlan ScaledRows;
    std::vector<Span> ClippedBand;  // ForEachClippedBand: a band's spans cut to the area

    // CopyThroughRegion: a band's spans cut to the area, and the two latest byte masks with
    // the spans they were made for, the one used last first.
    struct Mask {
        std::vector<Span> Spans;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<Span> RegionCopyCut;
    Mask Masks[2];

    std::vector<std::pair<int, int>> SwingSpans;  // SwingPixels: each row's visible pixels

    // The rectangles the strip and shape styles unite into a region.
    std::vector<TRect> StripRects, TileRects;
};

// This thread's scratch storage.
inline TFrameScratch& FrameScratch() {
    thread_local TFrameScratch scratch;
    return scratch;
}
