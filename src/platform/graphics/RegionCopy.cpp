/*
 * Copies 24-bit pixels from one bitmap to another wherever a region allows it, one band of the
 * region at a time. Each band is first cut to the target rectangle, then takes one of two routes:
 * a memcpy per span and row, or, when the band has many short spans, a byte mask built once and
 * blended over whole rows. The blend routine is picked once per call from the SIMD level in force.
 * The cut spans and the two masks live in the frame scratch, so a mask built earlier is used again
 * while its spans match.
 */
#include "platform/graphics/RegionCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/graphics/FrameScratch.h"

#ifdef TOLVEX_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

using Span = TRegion::Span;
constexpr std::size_t kPixelBytes = 3;

void BlendRowWords(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* mask,
                   std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t o, s, m;
        std::memcpy(&o, out + i, 8);
        std::memcpy(&s, in + i, 8);
        std::memcpy(&m, mask + i, 8);
        o = (o & ~m) | (s & m);
        std::memcpy(out + i, &o, 8);
    }
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>((out[i] & ~mask[i]) | (in[i] & mask[i]));
}

#ifdef TOLVEX_X86_KERNELS
__attribute__((target("avx2"))) void BlendRowAvx2(std::uint8_t* out, const std::uint8_t* in,
                                                  const std::uint8_t* mask, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const auto o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        const auto s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const auto m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
        // blendv looks only at the top bit of each mask byte, so it agrees with the bitwise form
        // in BlendRowWords only because mask bytes are 0 or 0xFF.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_blendv_epi8(o, s, m));
    }
    // The tail goes to the word loop: of 100 bytes, 96 are blended here, and the last 4 one by one
    // there.
    BlendRowWords(out + i, in + i, mask + i, n - i);
}

// Stores only the bytes the mask picks, so the old row need not be read at all.
__attribute__((target("avx512f,avx512bw"))) void BlendRowAvx512(std::uint8_t* out,
                                                                const std::uint8_t* in,
                                                                const std::uint8_t* mask,
                                                                std::size_t n) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __mmask64 pick = _mm512_movepi8_mask(_mm512_loadu_si512(mask + i));
        if (pick == 0) continue;
        const __m512i picked = _mm512_loadu_si512(in + i);
        if (pick == ~__mmask64{0})
            _mm512_storeu_si512(out + i, picked);
        else
            _mm512_mask_storeu_epi8(out + i, pick, picked);
    }
    BlendRowWords(out + i, in + i, mask + i, n - i);
}
#endif

// A memcpy call costs about as much as blending this many pixels; bands whose spans are
// shorter than that on average (gaps included) are cheaper to blend through a mask.
constexpr int kPixelsPerCall = 48;

// With 8 spans the limit is 48 * 8 = 384 pixels from first to last edge: an extent of 384 is
// masked, 385 is copied span by span. The size test also guards front() and back() against an
// empty list.
bool WorthMasking(int rows, std::span<const Span> spans) {
    if (rows < 2 || spans.size() < 8) return false;  // the mask would not pay for itself
    const int extent = spans.back().Right - spans.front().Left;
    return extent <= kPixelsPerCall * static_cast<int>(spans.size());
}

}  // namespace

MaskedRowBlend MaskedRowBlendFor(SimdLevel level) {
#ifdef TOLVEX_X86_KERNELS
    if (level >= SimdLevel::Avx512) return BlendRowAvx512;
    if (level >= SimdLevel::Avx2) return BlendRowAvx2;
#endif
    (void)level;
    return BlendRowWords;
}

void CopyThroughRegion(TBitmap& dst, const TBitmap& src, int shiftX, int shiftY, const TRect& area,
                       const TRegion& clip) {
    const MaskedRowBlend blendRow = MaskedRowBlendFor(SimdLevelInForce());
    std::vector<Span>& cut = FrameScratch().RegionCopyCut;
    // Lattices alternate two kinds of band, hence two masks.
    TFrameScratch::Mask(&masks)[2] = FrameScratch().Masks;
    const auto offset = [](int x) { return static_cast<std::size_t>(x) * kPixelBytes; };
    const auto bytes = [](const Span& s) {
        return static_cast<std::size_t>(s.Right - s.Left) * kPixelBytes;
    };

    clip.ForEachBand([&](int top, int bottom, std::span<const Span> spans) {
        top = std::max(top, area.Top);
        bottom = std::min(bottom, area.Bottom);
        if (top >= bottom) return;
        // Spans are sorted, so checking the outermost two tells whether any span crosses the sides
        // of the area.
        if (spans.front().Left < area.Left || spans.back().Right > area.Right) {
            cut.clear();
            for (const Span& s : spans) {
                // A span wholly outside comes out reversed or empty and is dropped: with an area
                // of 10 to 20, span 2 to 6 becomes 10 to 6, while 15 to 25 becomes 15 to 20.
                const Span c{std::max(s.Left, area.Left), std::min(s.Right, area.Right)};
                if (c.Left < c.Right) cut.push_back(c);
            }
            if (cut.empty()) return;
            spans = cut;
        }

        if (!WorthMasking(bottom - top, spans)) {
            for (int y = top; y < bottom; ++y) {
                std::uint8_t* out = dst.ScanLine(y);
                const std::uint8_t* in = src.ScanLine(y + shiftY);
                for (const Span& s : spans)
                    std::memcpy(out + offset(s.Left), in + offset(s.Left + shiftX), bytes(s));
            }
            return;
        }

        const int left = spans.front().Left;
        // masks[0] is the one used last. On a mismatch the swap brings the other forward, so bands
        // alternating A, B, A, B build two masks and then only swap. If neither matches, the older
        // one is overwritten. Spans and Bytes must change together, since Spans alone decides
        // whether Bytes is reused.
        if (!std::ranges::equal(spans, masks[0].Spans)) {
            std::swap(masks[0], masks[1]);
            if (!std::ranges::equal(spans, masks[0].Spans)) {
                masks[0].Spans.assign(spans.begin(), spans.end());
                // The mask starts at the first span's left edge, not at column 0. Spans 10 to 12
                // and 15 to 16 give 18 bytes: 6 set, 9 zero for the gap, 3 set.
                masks[0].Bytes.assign(bytes({left, spans.back().Right}), 0);
                for (const Span& s : spans)
                    std::memset(masks[0].Bytes.data() + offset(s.Left - left), 0xFF, bytes(s));
            }
        }
        const std::vector<std::uint8_t>& mask = masks[0].Bytes;
        for (int y = top; y < bottom; ++y)
            blendRow(dst.ScanLine(y) + offset(left),
                     src.ScanLine(y + shiftY) + offset(left + shiftX), mask.data(), mask.size());
    });
}
