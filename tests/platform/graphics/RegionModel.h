#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Region.h"

// A plain pixel set on a small window of the plane, the model regions are checked against.
class PixelSet {
  public:
    static constexpr int kMin = -8;
    static constexpr int kMax = 48;  // exclusive
    static constexpr int kSize = kMax - kMin;

    bool Has(int x, int y) const { return Inside(x, y) && bits_[Index(x, y)]; }
    void Set(int x, int y, bool on) {
        if (Inside(x, y)) bits_[Index(x, y)] = on;
    }
    void AddRect(TRect r) {
        r = r.Normalized();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) Set(x, y, true);
    }

    // The pixels a region lists, read band by band (not through Contains).
    static PixelSet Of(const TRegion& region) {
        PixelSet set;
        region.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
            for (int y = top; y < bottom; ++y)
                for (const auto& s : spans)
                    for (int x = s.Left; x < s.Right; ++x) set.Set(x, y, true);
        });
        return set;
    }

    // The same pixels as a region, one rectangle per pixel.
    TRegion ToRegion() const {
        std::vector<TRect> pixels;
        for (int y = kMin; y < kMax; ++y)
            for (int x = kMin; x < kMax; ++x)
                if (Has(x, y)) pixels.push_back({x, y, x + 1, y + 1});
        return TRegion::FromRects(pixels);
    }

    friend bool operator==(const PixelSet&, const PixelSet&) = default;

  private:
    static bool Inside(int x, int y) { return x >= kMin && x < kMax && y >= kMin && y < kMax; }
    static std::size_t Index(int x, int y) {
        return static_cast<std::size_t>((y - kMin) * kSize + (x - kMin));
    }
    std::vector<bool> bits_ = std::vector<bool>(kSize * kSize);
};

// The invariants of the band form: bands top to bottom without overlap, no empty band,
// spans sorted, neither overlapping nor touching, and touching bands differing.
inline void ExpectCanonical(const TRegion& region) {
    bool first = true;
    int lastBottom = 0;
    std::vector<TRegion::Span> lastSpans;
    region.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
        EXPECT_LT(top, bottom);
        EXPECT_FALSE(spans.empty());
        if (!first) {
            EXPECT_GE(top, lastBottom);
            if (top == lastBottom) {
                EXPECT_FALSE(std::ranges::equal(spans, lastSpans)) << "uncoalesced band at " << top;
            }
        }
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_LT(spans[i].Left, spans[i].Right);
            if (i > 0) {
                EXPECT_LT(spans[i - 1].Right, spans[i].Left) << "spans touch at row " << top;
            }
        }
        first = false;
        lastBottom = bottom;
        lastSpans.assign(spans.begin(), spans.end());
    });
}
