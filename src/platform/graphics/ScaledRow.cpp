#include "platform/graphics/ScaledRow.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kPixelBytes = 3;

// Eight pixels per step: four bytes gathered at each column, the fourth byte of each
// dropped. A column whose fourth byte would lie past the row (the last one of an unpadded
// row) sends its group down the portable path.
__attribute__((target("avx2"))) void CopyScaledRowAvx2(std::uint8_t* out, const std::uint8_t* in,
                                                       std::size_t inBytes,
                                                       std::span<const int> columns) {
    const __m256i lastWide = _mm256_set1_epi32(static_cast<int>((inBytes - 4) / kPixelBytes));
    const __m256i dropFourth =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i joinLanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const auto* base = reinterpret_cast<const int*>(in);
    const std::size_t n = columns.size();
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint8_t* o = out + k * kPixelBytes;
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&columns[k]));
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(x, lastWide)) != 0) {
            CopyScaledRowPortable(o, in, inBytes, columns.subspan(k, 8));
            continue;
        }
        const __m256i offsets = _mm256_add_epi32(x, _mm256_add_epi32(x, x));
        const __m256i pixels = _mm256_i32gather_epi32(base, offsets, 1);
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, dropFourth), joinLanes);
        if (k + 11 <= n) {
            // The 8 bytes past the group belong to pixels written after it.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), packed);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16),
                             _mm256_extracti128_si256(packed, 1));
        }
    }
    CopyScaledRowPortable(out + k * kPixelBytes, in, inBytes, columns.subspan(k));
}

using RowCopy = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t, std::span<const int>);

RowCopy ChooseRowCopy() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? CopyScaledRowAvx2 : CopyScaledRowPortable;
}

}  // namespace

void CopyScaledRowPortable(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                           std::span<const int> columns) {
    if (columns.empty()) return;
    // Four bytes at a time: the extra byte lands on the next pixel, which is written after it.
    // The last pixel, and a source pixel ending the row, take exactly three.
    const std::size_t last = columns.size() - 1;
    for (std::size_t k = 0; k < last; ++k, out += kPixelBytes) {
        const std::size_t offset = static_cast<std::size_t>(columns[k]) * kPixelBytes;
        if (offset + 4 <= inBytes)
            std::memcpy(out, in + offset, 4);
        else
            std::memcpy(out, in + offset, kPixelBytes);
    }
    std::memcpy(out, in + static_cast<std::size_t>(columns[last]) * kPixelBytes, kPixelBytes);
}

void CopyScaledRow(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                   std::span<const int> columns) {
    static const RowCopy fast = ChooseRowCopy();
    // The gather takes 32-bit byte offsets and four bytes per pixel.
    if (inBytes < 4 || inBytes > INT32_MAX) return CopyScaledRowPortable(out, in, inBytes, columns);
    fast(out, in, inBytes, columns);
}
