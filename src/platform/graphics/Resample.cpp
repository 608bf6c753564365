#include "platform/graphics/Resample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/ResampleRows.h"
#include "platform/system/Errors.h"

namespace {

// A source index and its share of one output pixel, as Share / Whole.
struct Share {
    int Source;
    std::int64_t Part;
};

// Output i covers source [i * from / to, (i + 1) * from / to). Counted in 1/to of a source
// pixel, every boundary is a whole number and the output pixel is `from` long.
std::int64_t AreaShares(int from, int to, int i, std::vector<Share>& shares) {
    const std::int64_t lo = std::int64_t{i} * from, hi = lo + from;
    for (std::int64_t j = lo / to; j * to < hi; ++j)
        shares.push_back({static_cast<int>(j), std::min(hi, (j + 1) * to) - std::max(lo, j * to)});
    return from;
}

// Source position (i + 0.5) * from / to - 0.5 = ((2i + 1) * from - to) / (2 * to), held to
// the first and last pixel centres.
std::int64_t LinearShares(int from, int to, int i, std::vector<Share>& shares) {
    const std::int64_t whole = 2 * std::int64_t{to};
    const std::int64_t at = std::max<std::int64_t>((2 * std::int64_t{i} + 1) * from - to, 0);
    const std::int64_t left = at / whole, part = at % whole;
    if (left >= from - 1) {
        shares.push_back({from - 1, whole});
        return whole;
    }
    shares.push_back({static_cast<int>(left), whole - part});
    shares.push_back({static_cast<int>(left) + 1, part});
    return whole;
}

AxisWeights WeighAxis(int from, int to) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
    std::vector<std::int64_t> wholes(shares.size());
    for (int i = 0; i < to; ++i) {
        if (from == to)
            wholes[i] = 1, shares[i].push_back({i, 1});
        else if (from > to)
            wholes[i] = AreaShares(from, to, i, shares[i]);
        else
            wholes[i] = LinearShares(from, to, i, shares[i]);
    }
    AxisWeights axis;
    for (const auto& s : shares) axis.Taps = std::max(axis.Taps, static_cast<int>(s.size()));
    axis.Taps = std::min(axis.Taps, from);
    axis.First.resize(shares.size());
    axis.Weights.assign(shares.size() * axis.Taps, 0);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Windows near the far edge start early, so that every tap reads inside the picture.
        const int first = std::min(shares[i].front().Source, from - axis.Taps);
        std::int16_t* weights = axis.Weights.data() + i * axis.Taps;
        int sum = 0;
        std::int16_t* largest = weights;
        for (const Share& s : shares[i]) {
            std::int16_t& w = weights[s.Source - first];
            w = static_cast<std::int16_t>((2 * s.Part * kResampleOne + wholes[i]) /
                                          (2 * wholes[i]));
            sum += w;
            if (w > *largest) largest = &w;
        }
        // Rounded weights may miss one in total by a few steps; the largest absorbs that.
        *largest = static_cast<std::int16_t>(*largest + kResampleOne - sum);
        axis.First[i] = first;
    }
    return axis;
}

// The horizontal result of source rows, kept for the next output row: neighbouring output
// rows share at most their boundary rows (area) or both rows (bilinear), so two are enough,
// and memory stays at two rows however many source rows one output row sums.
class FilteredRows {
  public:
    FilteredRows(int width, const TSourceRow& src, const AxisWeights& across)
        : src_(src), across_(across, width), n_(across.First.size() * kMidValues), rows_(2 * n_) {}

    const std::int16_t* Row(int y) {
        const int slot = y % 2;
        std::int16_t* row = rows_.data() + n_ * slot;
        if (held_[slot] != y) {
            across_.Run(src_(y), row);
            held_[slot] = y;
        }
        return row;
    }

  private:
    const TSourceRow& src_;
    AcrossFilter across_;
    std::size_t n_;
    std::vector<std::int16_t> rows_;
    int held_[2] = {-1, -1};
};

}  // namespace

void Resample(const TBitmap& src, TBitmap& dst) {
    ResampleInto(
        {src.Width(), src.Height()}, [&](int y) { return src.ScanLine(y); }, dst,
        TRect::At({0, 0}, {dst.Width(), dst.Height()}));
}

void ResampleInto(TSize from, const TSourceRow& row, TBitmap& dst, const TRect& area) {
    const int sw = from.Width(), sh = from.Height(), dw = area.Width(), dh = area.Height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (area.Left < 0 || area.Top < 0 || area.Right > dst.Width() || area.Bottom > dst.Height())
        throw Exception("Resample: the area lies outside the bitmap");
    const auto out = [&](int y) { return dst.ScanLine(area.Top + y) + 3 * area.Left; };
    if (sw == dw && sh == dh) {
        for (int y = 0; y < dh; ++y) std::memcpy(out(y), row(y), std::size_t(dw) * 3);
        return;
    }
    const AxisWeights across = WeighAxis(sw, dw), down = WeighAxis(sh, dh);
    const std::size_t n = std::size_t(dw) * kMidValues;
    FilteredRows rows(sw, row, across);
    std::vector<std::int32_t> sums(n);
    const std::int16_t* weights = down.Weights.data();
    for (int y = 0; y < dh; ++y, weights += down.Taps) {
        std::fill(sums.begin(), sums.end(), 1 << (kResampleWeightBits + kMidBits - 1));
        for (int k = 0; k < down.Taps; ++k)
            if (weights[k] != 0)
                AddFilteredRow(sums.data(), rows.Row(down.First[y] + k), weights[k], n);
        FinishRow(sums.data(), out(y), std::size_t(dw));
    }
}
