#include "platform/graphics/Rotate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/graphics/CpuFeatures.h"
#include "platform/graphics/FrameScratch.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

// Round to nearest, ties to even, under the default rounding mode: adding 1.5 * 2^52 leaves
// no fraction bits, so the addition itself rounds. Valid for |v| < 2^51.
inline double RoundEven(double v) {
    constexpr double shift = 6755399441055744.0;
    return (v + shift) - shift;
}

// Ties of the fast path: a value this close to a half is recomputed in long double. The
// double error is below 1e-11 for any picture up to 2^16 pixels wide.
constexpr double NearTie = 0.5 - 1e-6;

// One row of the inverse mapping: the source coordinate along one axis as x runs along the
// row, v(x) = (x - cx) * a + b, rounded. Computed fast in double; a value within reach of a
// tie is recomputed in long double, so the result is the long double one everywhere.
class RowAxis {
  public:
    RowAxis(long double a, long double b, int cx)
        : a_(a), b_(b), cx_(cx), aFast(double(a)), bFast(double(b - cx * a)) {}

    int Exact(int x) const { return int(std::nearbyint((x - cx_) * a_ + b_)); }

    int Fast(int x) const {
        const double v = x * aFast + bFast;
        const double r = RoundEven(v);
        return std::fabs(v - r) > NearTie ? Exact(x) : int(r);
    }

    // The x in [0, n) for which lo <= Fast(x) < hi, an interval since the rounded value is
    // monotonic in x.
    std::pair<int, int> Inside(int n, int lo, int hi) const {
        if (a_ >= 0)
            return {FirstWhere(n, [&](int x) { return Fast(x) >= lo; }),
                    FirstWhere(n, [&](int x) { return Fast(x) >= hi; })};
        return {FirstWhere(n, [&](int x) { return Fast(x) < hi; }),
                FirstWhere(n, [&](int x) { return Fast(x) < lo; })};
    }

  private:
    // The first x in [0, n) where a predicate that turns true once holds; n when never.
    template <typename Pred>
    static int FirstWhere(int n, Pred pred) {
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pred(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    long double a_, b_;
    int cx_;

  public:
    double aFast, bFast;  // v(x) = x * aFast + bFast
};

// The pixels [first, last) of one destination row, each from its source pixel. The rounded
// coordinates are relative to the pivot, whose offset in the source is `pivot`.
struct SwingRow {
    std::uint8_t* out;
    const std::uint8_t* source;
    std::ptrdiff_t stride, pivot;
    const RowAxis& sx;
    const RowAxis& sy;

    void Copy(int x) const {
        std::memcpy(out + 3 * x, source + pivot + sy.Fast(x) * stride + 3 * sx.Fast(x), 3);
    }
};

void SwingRowPortable(const SwingRow& row, int first, int last) {
    for (int x = first; x < last; ++x) row.Copy(x);
}

#ifdef TOLVEX_X86_KERNELS
// The low 32 bits of four doubles that hold integers in their mantissa (after adding
// 1.5 * 2^52): two's complement integers.
__attribute__((target("avx2"))) inline __m128i LowWords(__m256d v) {
    const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(v), pick));
}

// One axis's coordinate at four x, moved by `offset`.
__attribute__((target("avx2"))) inline __m256d AxisAt(const RowAxis& axis, __m256d x,
                                                      double offset) {
    return _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(axis.aFast)),
                         _mm256_set1_pd(axis.bFast + offset));
}

// Eight pixels per step: coordinates in double, a gather of the source pixels as 32-bit
// words and the 24 colour bytes packed out of them. Each coordinate is carried a little
// below and a little above its value; where the two round apart, it is near a tie and the
// step goes the portable way, as does a step with a source pixel whose fourth byte would
// lie past the end of the picture.
__attribute__((target("avx2"))) void SwingRowAvx2(const SwingRow& row, int first, int last,
                                                  std::int32_t lastWordOffset) {
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);
    const __m256i stride = _mm256_set1_epi32(std::int32_t(row.stride));
    const __m256i three = _mm256_set1_epi32(3);
    const __m256i pivot = _mm256_set1_epi32(std::int32_t(row.pivot));
    const __m256i limit = _mm256_set1_epi32(lastWordOffset);
    const __m256i packBytes =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packLanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const auto* words = reinterpret_cast<const int*>(row.source);
    constexpr double margin = 0.5 - NearTie;

    // Lanes 0..3 and 4..7 of the eight pixels, each below and above: [k][0] low, [k][1] high.
    const __m256d x0 = _mm256_setr_pd(first, first + 1, first + 2, first + 3);
    const __m256d x1 = _mm256_add_pd(x0, _mm256_set1_pd(4));
    __m256d u[2][2] = {{AxisAt(row.sx, x0, -margin), AxisAt(row.sx, x0, margin)},
                       {AxisAt(row.sx, x1, -margin), AxisAt(row.sx, x1, margin)}};
    __m256d v[2][2] = {{AxisAt(row.sy, x0, -margin), AxisAt(row.sy, x0, margin)},
                       {AxisAt(row.sy, x1, -margin), AxisAt(row.sy, x1, margin)}};
    const __m256d du = _mm256_set1_pd(8 * row.sx.aFast);
    const __m256d dv = _mm256_set1_pd(8 * row.sy.aFast);

    int x = first;
    for (; x + 8 <= last; x += 8) {
        __m256d ru[2], rv[2];
        __m256d tie = _mm256_setzero_pd();
        for (int k = 0; k < 2; ++k) {
            ru[k] = _mm256_add_pd(u[k][0], shift);
            rv[k] = _mm256_add_pd(v[k][0], shift);
            tie =
                _mm256_or_pd(tie, _mm256_cmp_pd(ru[k], _mm256_add_pd(u[k][1], shift), _CMP_NEQ_UQ));
            tie =
                _mm256_or_pd(tie, _mm256_cmp_pd(rv[k], _mm256_add_pd(v[k][1], shift), _CMP_NEQ_UQ));
            for (int side = 0; side < 2; ++side) {
                u[k][side] = _mm256_add_pd(u[k][side], du);
                v[k][side] = _mm256_add_pd(v[k][side], dv);
            }
        }
        const __m256i iu =
            _mm256_inserti128_si256(_mm256_castsi128_si256(LowWords(ru[0])), LowWords(ru[1]), 1);
        const __m256i iv =
            _mm256_inserti128_si256(_mm256_castsi128_si256(LowWords(rv[0])), LowWords(rv[1]), 1);
        const __m256i offsets = _mm256_add_epi32(
            pivot, _mm256_add_epi32(_mm256_mullo_epi32(iv, stride), _mm256_mullo_epi32(iu, three)));
        if (_mm256_movemask_pd(tie) != 0 ||
            _mm256_movemask_epi8(_mm256_cmpgt_epi32(offsets, limit)) != 0) {
            SwingRowPortable(row, x, x + 8);
            continue;
        }
        const __m256i pixels = _mm256_i32gather_epi32(words, offsets, 1);
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, packBytes), packLanes);
        std::uint8_t* out = row.out + 3 * x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
    }
    SwingRowPortable(row, x, last);
}
#endif

}  // namespace

void SwingPixels(TBitmap& dst, const TBitmap& src, int cx, int cy, double angle) {
    const long double s = std::sin(static_cast<long double>(angle));
    const long double c = std::cos(static_cast<long double>(angle));
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    if (w <= 0 || h <= 0) return;
    const std::ptrdiff_t stride = src.Stride();
    const std::ptrdiff_t pivot = cy * stride + 3 * cx;
#ifdef TOLVEX_X86_KERNELS
    // Source offsets must fit the gather's 32-bit indices.
    const std::ptrdiff_t bytes = stride * src.Height();
    const bool vector =
        SimdLevelInForce() >= SimdLevel::Avx2 && bytes < (std::ptrdiff_t{1} << 30) && w < (1 << 16);
    // The gather reads 4 bytes per pixel: the last pixel may only be read if a byte follows.
    const std::ptrdiff_t lastWord = bytes - 4;
#endif
    // sx = N(dx * c - dy * s) + cx, sy = N(dx * s + dy * c) + cy with dx = x - cx.
    const auto axes = [&](int y) {
        const long double dy = y - cy;
        return std::pair{RowAxis(c, -dy * s, cx), RowAxis(s, dy * c, cx)};
    };

    // Each row's visible pixels, found once.
    std::vector<std::pair<int, int>>& spans = FrameScratch().SwingSpans;
    spans.resize(std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto [sx, sy] = axes(y);
        const auto [xFrom, xTo] = sx.Inside(w, -cx, w - cx);
        const auto [yFrom, yTo] = sy.Inside(w, -cy, h - cy);
        spans[std::size_t(y)] = {std::max(xFrom, yFrom), std::min(xTo, yTo)};
    }

    // Turned, a destination row reads along a slanted source line crossing a cache line
    // per pixel; in bands of a few dozen columns the next row finds those lines again.
    constexpr int Band = 64;
    constexpr int Ahead = 16, Every = 8;
    const auto segment = [&](int y, int band) {
        return std::pair{std::max(spans[std::size_t(y)].first, band),
                         std::min(spans[std::size_t(y)].second, band + Band)};
    };
    for (int band = 0; band < w; band += Band)
        for (int y = 0; y < h; ++y) {
            // The lines a row needs are mostly those of the rows before it; fetching a
            // later row's early keeps the loads below from waiting on each one in turn.
            if (y % Every == 0 && y + Ahead < h) {
                const auto [from, to] = segment(y + Ahead, band);
                const auto [sx, sy] = axes(y + Ahead);
                for (int x = from; x < to; ++x) {
                    const double u = RoundEven(x * sx.aFast + sx.bFast);
                    const double v = RoundEven(x * sy.aFast + sy.bFast);
                    __builtin_prefetch(src.ScanLine(0) + (pivot + std::ptrdiff_t(v) * stride +
                                                          3 * std::ptrdiff_t(u)));
                }
            }
            const auto [first, last] = segment(y, band);
            if (first >= last) continue;
            const auto [sx, sy] = axes(y);
            const SwingRow row{dst.ScanLine(y), src.ScanLine(0), stride, pivot, sx, sy};
#ifdef TOLVEX_X86_KERNELS
            if (vector) {
                SwingRowAvx2(row, first, last, std::int32_t(lastWord));
                continue;
            }
#endif
            SwingRowPortable(row, first, last);
        }
}
