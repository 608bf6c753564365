#include "platform/graphics/ScaledRow.h"

#include <immintrin.h>

#include <algorithm>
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

bool HaveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

using Chunk = ScaledRowPlan::Chunk;

__attribute__((target("avx2"))) void CopyChunksOneWindow(std::uint8_t* out, const std::uint8_t* in,
                                                         std::span<const Chunk> chunks) {
    for (const Chunk& c : chunks) {
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c.BaseA));
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(c.MaskA));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(window, mask));
        out += 16;
    }
}

__attribute__((target("avx2"))) void CopyChunksTwoWindows(std::uint8_t* out, const std::uint8_t* in,
                                                          std::span<const Chunk> chunks) {
    for (const Chunk& c : chunks) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c.BaseA));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c.BaseB));
        const __m128i maskA = _mm_load_si128(reinterpret_cast<const __m128i*>(c.MaskA));
        const __m128i maskB = _mm_load_si128(reinterpret_cast<const __m128i*>(c.MaskB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_or_si128(_mm_shuffle_epi8(a, maskA), _mm_shuffle_epi8(b, maskB)));
        out += 16;
    }
}

constexpr std::size_t kChunkBytes = 16;
// Below this many rows working out the plan costs more than it saves.
constexpr std::size_t kPlannedRows = 16;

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
    static const RowCopy fast = HaveAvx2() ? CopyScaledRowAvx2 : CopyScaledRowPortable;
    // The gather takes 32-bit byte offsets and four bytes per pixel.
    if (inBytes < 4 || inBytes > INT32_MAX) return CopyScaledRowPortable(out, in, inBytes, columns);
    fast(out, in, inBytes, columns);
}

void ScaledRowPlan::Prepare(std::span<const int> columns, std::size_t inBytes, std::size_t rows) {
    static const bool haveAvx2 = HaveAvx2();
    columns_ = columns;
    inBytes_ = inBytes;
    windows_ = 0;
    if (!haveAvx2 || rows < kPlannedRows || inBytes < kChunkBytes || inBytes > INT32_MAX ||
        columns.size() * kPixelBytes < kChunkBytes)
        return;
    if (!PlanChunks()) windows_ = 0;
}

// Output byte t of chunk j is byte (16j + t) % 3 of pixel (16j + t) / 3. Its source bytes
// lie in one window when they span at most 16 bytes (an enlargement: 6 pixels from at most
// 6 neighbouring columns), in two when they span at most 32.
bool ScaledRowPlan::PlanChunks() {
    const std::size_t count = columns_.size() * kPixelBytes / kChunkBytes;
    const std::size_t lastWindow = inBytes_ - kChunkBytes;
    chunks_.resize(count);
    windows_ = 1;
    std::size_t pixel = 0, channel = 0;
    for (Chunk& c : chunks_) {
        std::size_t source[kChunkBytes];
        for (std::size_t t = 0; t < kChunkBytes; ++t) {
            source[t] = static_cast<std::size_t>(columns_[pixel]) * kPixelBytes + channel;
            if (++channel == kPixelBytes) channel = 0, ++pixel;
        }
        const auto [lo, hi] = std::minmax_element(source, source + kChunkBytes);
        if (*hi - *lo >= 2 * kChunkBytes) return false;
        if (*hi - *lo >= kChunkBytes) windows_ = 2;
        // Windows are moved back from the end of the row, never reading past it.
        const std::size_t baseA = std::min(*lo, lastWindow);
        const std::size_t baseB =
            std::min(std::max(*hi, baseA + kChunkBytes - 1) - (kChunkBytes - 1), lastWindow);
        c.BaseA = static_cast<std::int32_t>(baseA);
        c.BaseB = static_cast<std::int32_t>(baseB);
        for (std::size_t t = 0; t < kChunkBytes; ++t) {
            const bool inA = source[t] - baseA < kChunkBytes;
            c.MaskA[t] = inA ? static_cast<std::uint8_t>(source[t] - baseA) : 0x80;
            c.MaskB[t] = inA ? 0x80 : static_cast<std::uint8_t>(source[t] - baseB);
        }
    }
    return true;
}

void ScaledRowPlan::Copy(std::uint8_t* out, const std::uint8_t* in, std::size_t first,
                         std::size_t end) const {
    // The whole chunks inside the pixels; the pixels partly outside them go one by one.
    const std::size_t chunkFirst = (first * kPixelBytes + kChunkBytes - 1) / kChunkBytes;
    const std::size_t chunkEnd = end * kPixelBytes / kChunkBytes;
    if (windows_ == 0 || chunkFirst >= chunkEnd) {
        CopyScaledRow(out, in, inBytes_, columns_.subspan(first, end - first));
        return;
    }
    const std::size_t headEnd = (chunkFirst * kChunkBytes + kPixelBytes - 1) / kPixelBytes;
    const std::size_t tailFirst = chunkEnd * kChunkBytes / kPixelBytes;
    CopyScaledRowPortable(out, in, inBytes_, columns_.subspan(first, headEnd - first));
    const std::span<const Chunk> chunks(chunks_.data() + chunkFirst, chunkEnd - chunkFirst);
    std::uint8_t* chunkOut = out + chunkFirst * kChunkBytes - first * kPixelBytes;
    if (windows_ == 1)
        CopyChunksOneWindow(chunkOut, in, chunks);
    else
        CopyChunksTwoWindows(chunkOut, in, chunks);
    CopyScaledRowPortable(out + (tailFirst - first) * kPixelBytes, in, inBytes_,
                          columns_.subspan(tailFirst, end - tailFirst));
}
