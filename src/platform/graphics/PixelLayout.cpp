#include "platform/graphics/PixelLayout.h"

#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CpuFeatures.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

using ExpandRowFn = void (*)(const std::uint8_t*, std::uint8_t*, int, const TPixelLayout&);

void ExpandRowPortable(const std::uint8_t* from, std::uint8_t* to, int width,
                       const TPixelLayout& l) {
    for (int x = 0; x < width; ++x, from += 3) {
        const std::uint32_t word = l.Fill | std::uint32_t{from[0]} << l.BlueShift |
                                   std::uint32_t{from[1]} << l.GreenShift |
                                   std::uint32_t{from[2]} << l.RedShift;
        std::memcpy(to + 4 * x, &word, 4);
    }
}

#ifdef TOLVEX_X86_KERNELS
// The byte shuffle that spreads four 3-byte pixels over four little-endian words, each
// colour at its own shift; the fill bytes take zero (-1 in a shuffle), the fill is ORed in.
struct ExpandMask {
    alignas(16) std::int8_t Bytes[16];
    explicit ExpandMask(const TPixelLayout& l) {
        std::memset(Bytes, -1, sizeof Bytes);
        for (int pixel = 0; pixel < 4; ++pixel) {
            const int shifts[3] = {l.BlueShift, l.GreenShift, l.RedShift};
            for (int c = 0; c < 3; ++c)
                Bytes[4 * pixel + shifts[c] / 8] = static_cast<std::int8_t>(3 * pixel + c);
        }
    }
};

// Four pixels a step from one 16-byte load; the load reads 4 bytes past the last pixel it
// uses, so a step runs only while two more pixels follow in the row.
__attribute__((target("ssse3"))) void ExpandRowSsse3(const std::uint8_t* from, std::uint8_t* to,
                                                     int width, const TPixelLayout& l) {
    const ExpandMask mask(l);
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(mask.Bytes));
    const __m128i fill = _mm_set1_epi32(static_cast<int>(l.Fill));
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * x),
                         _mm_or_si128(_mm_shuffle_epi8(in, shuffle), fill));
    }
    ExpandRowPortable(from + 3 * x, to + 4 * x, width - x, l);
}

// Eight pixels a step: the shuffle works within each 128-bit lane, so each lane loads its own
// four pixels (the second from 12 bytes on).
__attribute__((target("avx2"))) void ExpandRowAvx2(const std::uint8_t* from, std::uint8_t* to,
                                                   int width, const TPixelLayout& l) {
    const ExpandMask mask(l);
    const __m256i shuffle =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(mask.Bytes)));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(l.Fill));
    int x = 0;
    for (; x + 10 <= width; x += 8) {
        const std::uint8_t* p = from + 3 * x;
        const __m256i in = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12),
                                               reinterpret_cast<const __m128i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 4 * x),
                            _mm256_or_si256(_mm256_shuffle_epi8(in, shuffle), fill));
    }
    ExpandRowSsse3(from + 3 * x, to + 4 * x, width - x, l);
}
#endif

ExpandRowFn ExpandRowFor(SimdLevel level) {
#ifdef TOLVEX_X86_KERNELS
    if (level >= SimdLevel::Avx2) return ExpandRowAvx2;
    if (level >= SimdLevel::Ssse3) return ExpandRowSsse3;
#endif
    (void)level;
    return ExpandRowPortable;
}

}  // namespace

void CopyPixels(const TBitmap& source, const TRect& r, std::uint8_t* target, int pitch,
                const TPixelLayout& layout) {
    const ExpandRowFn expandRow = ExpandRowFor(SimdLevelInForce());
    for (int y = r.Top; y < r.Bottom; ++y, target += pitch) {
        const std::uint8_t* from = source.ScanLine(y) + 3 * r.Left;
        if (layout.BytesPerPixel == 3)
            std::memcpy(target, from, 3 * static_cast<std::size_t>(r.Width()));
        else
            expandRow(from, target, r.Width(), layout);
    }
}
