#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <utility>

#include "transition/effects/EffectDrawing.h"
#include "transition/effects/Style.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOLVEX_HAVE_AVX2_PATH 1
#endif

namespace {

// ---- Fade ------------------------------------------------------------------------------

void BlendBytesPortable(std::uint8_t* d, const std::uint8_t* s, std::size_t n, unsigned keep,
                        unsigned take) {
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint8_t>((keep * d[i]) / 100 + (take * s[i]) / 100);
}

#ifdef TOLVEX_HAVE_AVX2_PATH
// v / 100 for 0 <= v <= 25500, exactly: (v * 5243) >> 19 overshoots v / 100 by less than
// 0.006, too little to cross the next integer.
__attribute__((target("avx2"))) inline __m256i DivideBy100(__m256i v) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(5243)), 3);
}

__attribute__((target("avx2"))) void BlendBytesAvx2(std::uint8_t* d, const std::uint8_t* s,
                                                    std::size_t n, unsigned keep, unsigned take) {
    const __m256i keepV = _mm256_set1_epi16(static_cast<short>(keep));
    const __m256i takeV = _mm256_set1_epi16(static_cast<short>(take));
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // Unpacking and packing both work per 128-bit lane, so the byte order survives.
        const __m256i lo = _mm256_add_epi16(
            DivideBy100(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), keepV)),
            DivideBy100(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), takeV)));
        const __m256i hi = _mm256_add_epi16(
            DivideBy100(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), keepV)),
            DivideBy100(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), takeV)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    BlendBytesPortable(d + i, s + i, n - i, keep, take);
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

using BlendBytes = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t, unsigned, unsigned);

void Blend(TBitmap& dst, const TBitmap& src, std::uint8_t a, BlendBytes blendBytes) {
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    const unsigned take = std::min<unsigned>(a, 100);
    if (w <= 0) return;
    for (int y = 0; y < h; ++y)
        blendBytes(dst.ScanLine(y), src.ScanLine(y), std::size_t(w) * 3, 100 - take, take);
}

// ---- Swing -----------------------------------------------------------------------------

// Round to nearest, ties to even, under the default rounding mode: adding 1.5 * 2^52 leaves
// no fraction bits, so the addition itself rounds. Valid for |v| < 2^51.
inline double RoundEven(double v) {
    constexpr double shift = 6755399441055744.0;
    return (v + shift) - shift;
}

// One row of the inverse mapping: the source coordinate along one axis as x runs along the
// row, v(x) = (x - cx) * a + b, rounded. Computed fast in double; a value within reach of a
// tie is recomputed in long double, so the result is the long double one everywhere.
class RowAxis {
  public:
    RowAxis(long double a, long double b, int cx)
        : a_(a), b_(b), cx_(cx), aFast_(double(a)), bFast_(double(b - cx * a)) {}

    int Exact(int x) const { return int(std::nearbyint((x - cx_) * a_ + b_)); }

    int Fast(int x) const {
        const double v = x * aFast_ + bFast_;
        const double r = RoundEven(v);
        if (std::fabs(std::fabs(v - r) - 0.5) < 1e-6) return Exact(x);
        return int(r);
    }

    // The x in [0, n) for which lo <= Exact(x) < hi, an interval since Exact is monotonic.
    std::pair<int, int> Inside(int n, int lo, int hi) const {
        if (a_ >= 0)
            return {FirstWhere(n, [&](int x) { return Exact(x) >= lo; }),
                    FirstWhere(n, [&](int x) { return Exact(x) >= hi; })};
        return {FirstWhere(n, [&](int x) { return Exact(x) < hi; }),
                FirstWhere(n, [&](int x) { return Exact(x) < lo; })};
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
    double aFast_, bFast_;
};

double Theta(int progress) {
    return double((100 - progress) * std::numbers::pi_v<long double> / 200);
}

// ---- Styles ----------------------------------------------------------------------------

enum class Pivot { Before, After };  // one pixel before the first or after the last pixel

struct Swing {
    int style;
    Pivot x, y;
};

// clang-format off
constexpr Swing Swings[] = {
    {119, Pivot::Before, Pivot::Before},  // down about the top-left corner
    {120, Pivot::Before, Pivot::After},   // in about the bottom-left corner
    {121, Pivot::After,  Pivot::Before},  // in about the top-right corner
    {122, Pivot::After,  Pivot::After},   // up about the bottom-right corner
};
// clang-format on

int PivotAt(Pivot p, int size) { return p == Pivot::Before ? -1 : size; }

void ApplyFade(StyleFrame& f) { BlendPixels(f.Screen, f.New, std::uint8_t(f.P)); }

template <std::size_t I>
void ApplySwing(StyleFrame& f) {
    constexpr Swing s = Swings[I];
    SwingPixels(f.Screen, f.New, PivotAt(s.x, f.W), PivotAt(s.y, f.H), Theta(f.P));
}

template <std::size_t... I>
void AddSwings(StyleTable& table, std::index_sequence<I...>) {
    ((table[Swings[I].style] = {Mechanism::Pixel, &ApplySwing<I>}), ...);
}

}  // namespace

void BlendPixelsPortable(TBitmap& dst, const TBitmap& src, std::uint8_t a) {
    Blend(dst, src, a, BlendBytesPortable);
}

void BlendPixels(TBitmap& dst, const TBitmap& src, std::uint8_t a) {
#ifdef TOLVEX_HAVE_AVX2_PATH
    if (HaveAvx2()) return Blend(dst, src, a, BlendBytesAvx2);
#endif
    Blend(dst, src, a, BlendBytesPortable);
}

void SwingPixels(TBitmap& dst, const TBitmap& src, int cx, int cy, double angle) {
    const long double s = std::sin(static_cast<long double>(angle));
    const long double c = std::cos(static_cast<long double>(angle));
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    for (int y = 0; y < h; ++y) {
        const long double dy = y - cy;
        // sx = N(dx * c - dy * s) + cx, sy = N(dx * s + dy * c) + cy with dx = x - cx.
        const RowAxis sx(c, -dy * s, cx);
        const RowAxis sy(s, dy * c, cx);
        const auto [xFrom, xTo] = sx.Inside(w, -cx, w - cx);
        const auto [yFrom, yTo] = sy.Inside(w, -cy, h - cy);
        const int first = std::max(xFrom, yFrom);
        const int last = std::min(xTo, yTo);

        std::uint8_t* out = dst.ScanLine(y);
        for (int x = first; x < last; ++x) {
            const std::uint8_t* in = src.ScanLine(sy.Fast(x) + cy) + 3 * (sx.Fast(x) + cx);
            std::memcpy(out + 3 * x, in, 3);
        }
    }
}

void AddPixelStyles(StyleTable& table) {
    table[118] = {Mechanism::Pixel, &ApplyFade};
    AddSwings(table, std::make_index_sequence<std::size(Swings)>{});
}
