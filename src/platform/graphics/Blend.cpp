/*
 * Mixes one bitmap into another by a percentage, row by row over the area both cover. The row loop
 * is shared, and the caller picks the byte kernel by SIMD level: AVX2 for blocks of 32 bytes or
 * plain C++. Both kernels must give the same bytes, so the vector one repeats the separate
 * truncation of the two terms.
 */
#include "platform/graphics/Blend.h"

#include <algorithm>
#include <cstddef>

#include "platform/graphics/CpuFeatures.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

void BlendBytesPortable(std::uint8_t* d, const std::uint8_t* s, std::size_t n, unsigned keep,
                        unsigned take) {
    // Truncating each term can lose one: 255 mixed with 255 at 50 gives 127 + 127 = 254. As keep +
    // take is 100, the sum never passes 255.
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint8_t>((keep * d[i]) / 100 + (take * s[i]) / 100);
}

#ifdef TOLVEX_X86_KERNELS
// v / 100 for 0 <= v <= 25500, exactly: (v * 5243) >> 19 overshoots v / 100 by less than
// 0.006, too little to cross the next integer.
__attribute__((target("avx2"))) inline __m256i DivideBy100(__m256i v) {
    // The high half of the product is a shift by 16, and 3 more make 19: 25500 * 5243 gives 2040,
    // then 255.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(5243)), 3);
}

__attribute__((target("avx2"))) void BlendBytesAvx2(std::uint8_t* d, const std::uint8_t* s,
                                                    std::size_t n, unsigned keep, unsigned take) {
    // Bytes are widened to 16 bits, where the largest product, 255 * 100 = 25500, still fits.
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
    // The last n % 32 bytes: a row of 100 pixels has 300 bytes, 288 in blocks and 12 here.
    BlendBytesPortable(d + i, s + i, n - i, keep, take);
}
#endif

using BlendBytes = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t, unsigned, unsigned);

void Blend(TBitmap& dst, const TBitmap& src, std::uint8_t a, BlendBytes blendBytes) {
    const int w = std::min(dst.Width(), src.Width());
    const int h = std::min(dst.Height(), src.Height());
    // Capped so that 100 - take cannot wrap around, being unsigned.
    const unsigned take = std::min<unsigned>(a, 100);
    if (w <= 0) return;
    for (int y = 0; y < h; ++y)
        blendBytes(dst.ScanLine(y), src.ScanLine(y), std::size_t(w) * 3, 100 - take, take);
}

}  // namespace

void BlendPixels(TBitmap& dst, const TBitmap& src, std::uint8_t a) {
#ifdef TOLVEX_X86_KERNELS
    if (SimdLevelInForce() >= SimdLevel::Avx2) return Blend(dst, src, a, BlendBytesAvx2);
#endif
    Blend(dst, src, a, BlendBytesPortable);
}
