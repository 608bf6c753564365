#include "platform/graphics/ResampleRows.h"

#include "platform/graphics/CpuFeatures.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

constexpr int kAcrossShift = kResampleWeightBits - kMidBits;
constexpr int kDownShift = kResampleWeightBits + kMidBits;

// Output pixels first .. end - 1 of one row.
void AcrossPortable(const AxisWeights& across, const std::uint8_t* in, std::int16_t* out,
                    std::size_t first, std::size_t end) {
    const std::int16_t* w = across.Weights.data() + first * across.Taps;
    out += first * kMidValues;
    for (std::size_t x = first; x < end; ++x, w += across.Taps, out += kMidValues) {
        const std::uint8_t* p = in + 3 * std::ptrdiff_t{across.First[x]};
        int b = 1 << (kAcrossShift - 1), g = b, r = b;
        for (int k = 0; k < across.Taps; ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        out[0] = static_cast<std::int16_t>(b >> kAcrossShift);
        out[1] = static_cast<std::int16_t>(g >> kAcrossShift);
        out[2] = static_cast<std::int16_t>(r >> kAcrossShift);
        out[3] = 0;
    }
}

void FinishPortable(const std::int32_t* sums, std::uint8_t* out, std::size_t first,
                    std::size_t end) {
    for (std::size_t x = first; x < end; ++x)
        for (int c = 0; c < 3; ++c)
            out[3 * x + c] = static_cast<std::uint8_t>(sums[kMidValues * x + c] >> kDownShift);
}

#ifdef TOLVEX_X86_KERNELS
// The vector path takes four taps at a time from one 16-byte load (12 bytes used): two
// multiply-adds of byte pairs, [b0 b1 g0 g1 r0 r1 - -] by [w0 w1 w0 w1 w0 w1 0 0] and the
// same for taps 2 and 3, give blue, green, red and 0 of one output pixel; each 128-bit lane
// serves one pixel, and four pixels make one store.
constexpr int kChunkTaps = 4;
constexpr int kPixelsPerStep = 4;
constexpr std::int8_t kNone = -128;  // shuffle index that yields 0

// The weights of pixels x .. x + 3 for chunk c: the pair halves [w0 w1 ..] of pixels x and
// x + 1, then those of x + 2 and x + 3, then the same for taps 2 and 3. 64 int16 a chunk.
constexpr int kStepWeights = 2 * 2 * 16;

__attribute__((target("avx2"))) void AcrossAvx2(const std::uint8_t* in, std::int16_t* out,
                                                const int* firsts, const std::int16_t* weights,
                                                int chunks, std::size_t steps) {
    const __m256i lowPairs = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        0, kNone, 3, kNone, 1, kNone, 4, kNone, 2, kNone, 5, kNone, kNone, kNone, kNone, kNone));
    const __m256i highPairs = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        6, kNone, 9, kNone, 7, kNone, 10, kNone, 8, kNone, 11, kNone, kNone, kNone, kNone, kNone));
    const __m256i half = _mm256_set1_epi32(1 << (kAcrossShift - 1));
    for (std::size_t s = 0; s < steps; ++s, firsts += kPixelsPerStep, out += 4 * kMidValues) {
        __m256i pair[2] = {half, half};  // pixels x, x + 1 and x + 2, x + 3
        for (int c = 0; c < chunks; ++c, weights += kStepWeights)
            for (int p = 0; p < 2; ++p) {
                const std::uint8_t* first = in + 3 * std::ptrdiff_t{firsts[2 * p] + kChunkTaps * c};
                const std::uint8_t* second =
                    in + 3 * std::ptrdiff_t{firsts[2 * p + 1] + kChunkTaps * c};
                const __m256i bytes = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
                const __m256i* w = reinterpret_cast<const __m256i*>(weights + 16 * p);
                const __m256i low =
                    _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, lowPairs), _mm256_loadu_si256(w));
                const __m256i high = _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, highPairs),
                                                       _mm256_loadu_si256(w + 2));
                pair[p] = _mm256_add_epi32(pair[p], _mm256_add_epi32(low, high));
            }
        // Lanes hold x, x + 2 | x + 1, x + 3 after the pack; the permute puts them in order.
        const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(pair[0], kAcrossShift),
                                                  _mm256_srai_epi32(pair[1], kAcrossShift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute4x64_epi64(packed, 0b11011000));
    }
}

__attribute__((target("avx2"))) void AddAvx2(std::int32_t* sums, const std::int16_t* row,
                                             std::int32_t w, std::size_t n) {
    const __m256i weight = _mm256_set1_epi32(w);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i values =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
        __m256i* at = reinterpret_cast<__m256i*>(sums + i);
        _mm256_storeu_si256(
            at, _mm256_add_epi32(_mm256_loadu_si256(at), _mm256_mullo_epi32(values, weight)));
    }
    for (; i < n; ++i) sums[i] += w * row[i];
}

// Four pixels (16 sums) a step, stored as 16 bytes of which the last 4 are written again by
// the next step; the pixels that leave no room for that go the portable way.
__attribute__((target("avx2"))) void FinishAvx2(const std::int32_t* sums, std::uint8_t* out,
                                                std::size_t pixels) {
    const __m128i squeeze =
        _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, kNone, kNone, kNone, kNone);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t x = 0;
    for (; x + 6 <= pixels; x += 4) {
        const __m256i* at = reinterpret_cast<const __m256i*>(sums + kMidValues * x);
        const __m256i words =
            _mm256_packs_epi32(_mm256_srai_epi32(_mm256_loadu_si256(at), kDownShift),
                               _mm256_srai_epi32(_mm256_loadu_si256(at + 1), kDownShift));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x),
                         _mm_shuffle_epi8(_mm256_castsi256_si128(bytes), squeeze));
    }
    FinishPortable(sums, out, x, pixels);
}
#endif

bool VectorPath() {
#ifdef TOLVEX_X86_KERNELS
    return SimdLevelInForce() >= SimdLevel::Avx2;
#else
    return false;
#endif
}

}  // namespace

AcrossFilter::AcrossFilter(const AxisWeights& across, int sourceWidth) : across_(across) {
#ifdef TOLVEX_X86_KERNELS
    if (!VectorPath()) return;
    chunks_ = (across.Taps + kChunkTaps - 1) / kChunkTaps;
    // Each chunk reads 16 bytes from its first pixel on; First only grows.
    const std::size_t outputs = across.First.size();
    while (vectorOutputs_ < outputs &&
           3 * (std::ptrdiff_t{across.First[vectorOutputs_]} + kChunkTaps * (chunks_ - 1)) + 16 <=
               3 * std::ptrdiff_t{sourceWidth})
        ++vectorOutputs_;
    vectorOutputs_ -= vectorOutputs_ % kPixelsPerStep;
    vectorWeights_.assign(vectorOutputs_ / kPixelsPerStep * chunks_ * kStepWeights, 0);
    for (std::size_t x = 0; x < vectorOutputs_; ++x) {
        const std::size_t step = x / kPixelsPerStep, p = x % kPixelsPerStep;
        for (int k = 0; k < across.Taps; ++k) {
            const int c = k / kChunkTaps, tap = k % kChunkTaps;
            // Which 16 of the chunk: taps 0, 1 or 2, 3; pixels x, x + 1 or x + 2, x + 3.
            std::int16_t* block = vectorWeights_.data() + (step * chunks_ + c) * kStepWeights +
                                  16 * (2 * (tap / 2) + p / 2);
            // Pixel x and x + 2 fill the low lane, x + 1 and x + 3 the high one.
            std::int16_t* lane = block + 8 * (p % 2);
            for (int channel = 0; channel < 3; ++channel)
                lane[2 * channel + tap % 2] = across.Weights[x * across.Taps + k];
        }
    }
#else
    (void)sourceWidth;
#endif
}

void AcrossFilter::Run(const std::uint8_t* in, std::int16_t* out) const {
#ifdef TOLVEX_X86_KERNELS
    if (vectorOutputs_ > 0)
        AcrossAvx2(in, out, across_.First.data(), vectorWeights_.data(), chunks_,
                   vectorOutputs_ / kPixelsPerStep);
#endif
    AcrossPortable(across_, in, out, vectorOutputs_, across_.First.size());
}

void AddFilteredRow(std::int32_t* sums, const std::int16_t* row, std::int32_t w, std::size_t n) {
#ifdef TOLVEX_X86_KERNELS
    if (VectorPath()) return AddAvx2(sums, row, w, n);
#endif
    for (std::size_t i = 0; i < n; ++i) sums[i] += w * row[i];
}

void FinishRow(const std::int32_t* sums, std::uint8_t* out, std::size_t pixels) {
#ifdef TOLVEX_X86_KERNELS
    if (VectorPath()) return FinishAvx2(sums, out, pixels);
#endif
    FinishPortable(sums, out, 0, pixels);
}
