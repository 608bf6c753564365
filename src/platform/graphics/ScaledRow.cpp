#include "platform/graphics/ScaledRow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/graphics/CpuFeatures.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kPixelBytes = 3;

#ifdef TOLVEX_X86_KERNELS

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

using Window = ScaledRowPlan::Window;

// Each 16 output bytes ORed together from W shuffled windows.
template <int W>
__attribute__((target("ssse3"), always_inline)) inline void CopyChunks(std::uint8_t* out,
                                                                       const std::uint8_t* in,
                                                                       const Window* windows,
                                                                       std::size_t chunks) {
    for (std::size_t j = 0; j < chunks; ++j, windows += W, out += 16) {
        __m128i bytes = _mm_setzero_si128();
        for (int w = 0; w < W; ++w) {
            const __m128i window =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + windows[w].Base));
            const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(windows[w].Mask));
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(window, mask));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    }
}

// Built once with the SSSE3 encoding and once with the AVX one, which does not mix with
// the wide registers of the code around it.
template <int W>
__attribute__((target("ssse3"))) void CopyChunksSsse3(std::uint8_t* out, const std::uint8_t* in,
                                                      const Window* windows, std::size_t chunks) {
    CopyChunks<W>(out, in, windows, chunks);
}

template <int W>
__attribute__((target("avx2"))) void CopyChunksAvx2(std::uint8_t* out, const std::uint8_t* in,
                                                    const Window* windows, std::size_t chunks) {
    CopyChunks<W>(out, in, windows, chunks);
}

using ChunkCopy = void (*)(std::uint8_t*, const std::uint8_t*, const Window*, std::size_t);
constexpr ChunkCopy kSsse3Chunks[] = {nullptr, CopyChunksSsse3<1>, CopyChunksSsse3<2>,
                                      CopyChunksSsse3<3>, CopyChunksSsse3<4>};
constexpr ChunkCopy kAvx2Chunks[] = {nullptr, CopyChunksAvx2<1>, CopyChunksAvx2<2>,
                                     CopyChunksAvx2<3>, CopyChunksAvx2<4>};
static_assert(std::size(kSsse3Chunks) == ScaledRowPlan::kMaxWindows + 1);
static_assert(std::size(kAvx2Chunks) == ScaledRowPlan::kMaxWindows + 1);
#endif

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
#ifdef TOLVEX_X86_KERNELS
    // The gather takes 32-bit byte offsets and four bytes per pixel.
    if (SimdLevelInForce() >= SimdLevel::Avx2 && inBytes >= 4 && inBytes <= INT32_MAX)
        return CopyScaledRowAvx2(out, in, inBytes, columns);
#endif
    CopyScaledRowPortable(out, in, inBytes, columns);
}

void ScaledRowPlan::Prepare(std::span<const int> columns, std::size_t inBytes, std::size_t rows) {
    columns_ = columns;
    inBytes_ = inBytes;
    windows_ = 0;
    // Off x86 the level is always portable.
    if (SimdLevelInForce() < SimdLevel::Ssse3 || rows < kPlannedRows || inBytes < kChunkBytes ||
        inBytes > INT32_MAX || columns.size() * kPixelBytes < kChunkBytes)
        return;
    if (!PlanChunks()) windows_ = 0;
}

// Output byte t of chunk j is byte (16j + t) % 3 of pixel (16j + t) / 3. Its source bytes
// are covered by windows laid from the lowest one up, each starting at the first byte the
// previous ones miss: one window for an enlargement (6 pixels from at most 6 neighbouring
// columns), two for a halving, four for a quarter. Every chunk gets as many windows as the
// one needing most, the extra ones empty.
bool ScaledRowPlan::PlanChunks() {
    constexpr std::size_t kMax = kMaxWindows;
    const std::size_t count = columns_.size() * kPixelBytes / kChunkBytes;
    const std::size_t lastWindow = inBytes_ - kChunkBytes;
    windows_ = 1;
    chunks_.resize(count * kMax);
    std::size_t pixel = 0, channel = 0;
    for (std::size_t j = 0; j < count; ++j) {
        std::size_t source[kChunkBytes];
        for (std::size_t t = 0; t < kChunkBytes; ++t) {
            source[t] = static_cast<std::size_t>(columns_[pixel]) * kPixelBytes + channel;
            if (++channel == kPixelBytes) channel = 0, ++pixel;
        }
        Window* windows = &chunks_[j * kMax];
        std::size_t used = 0;
        std::size_t next = *std::min_element(source, source + kChunkBytes);
        for (bool more = true; more;) {
            if (used == kMax) return false;
            // Moved back from the end of the row, a window never reads past it.
            const std::size_t base = std::min(next, lastWindow);
            windows[used++].Base = static_cast<std::int32_t>(base);
            more = false;
            for (const std::size_t b : source)
                if (b >= base + kChunkBytes && (!more || b < next)) next = b, more = true;
        }
        windows_ = std::max(windows_, static_cast<int>(used));
        for (std::size_t w = used; w < kMax; ++w) windows[w].Base = windows[0].Base;
        for (std::size_t w = 0; w < kMax; ++w) std::fill_n(windows[w].Mask, kChunkBytes, 0x80);
        for (std::size_t t = 0; t < kChunkBytes; ++t) {
            std::size_t w = 0;
            while (source[t] - windows[w].Base >= kChunkBytes) ++w;
            windows[w].Mask[t] = static_cast<std::uint8_t>(source[t] - windows[w].Base);
        }
    }
    // Close up the chunks to windows_ windows each.
    const auto perChunk = static_cast<std::size_t>(windows_);
    for (std::size_t j = 0; j < count; ++j)
        std::copy_n(&chunks_[j * kMax], perChunk, &chunks_[j * perChunk]);
    chunks_.resize(count * perChunk);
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
#ifdef TOLVEX_X86_KERNELS
    const ChunkCopy* copies = SimdLevelInForce() >= SimdLevel::Avx2 ? kAvx2Chunks : kSsse3Chunks;
    copies[windows_](out + chunkFirst * kChunkBytes - first * kPixelBytes, in,
                     chunks_.data() + chunkFirst * static_cast<std::size_t>(windows_),
                     chunkEnd - chunkFirst);
#endif
    CopyScaledRowPortable(out + (tailFirst - first) * kPixelBytes, in, inBytes_,
                          columns_.subspan(tailFirst, end - tailFirst));
}
