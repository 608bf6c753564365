#include "platform/pictures/libjpeg/PackedCoefficients.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/CpuFeatures.h"

static_assert(sizeof(JCOEF) == sizeof(std::int16_t) && DCTSIZE2 == 64);

namespace {

using MaskFn = std::uint64_t (*)(const std::int16_t* block);

// Bit k set where coefficient k of the block is not zero: a flag byte per coefficient (a loop
// compilers turn into vector compares), then each eight flags gathered into a byte by one
// multiplication, every flag landing on a bit of its own so that nothing carries.
std::uint64_t NonZeroMaskPortable(const std::int16_t* block) {
    constexpr std::uint64_t kGather = 0x0102'0408'1020'4080;
    std::uint8_t flags[64];
    for (int k = 0; k < 64; ++k) flags[k] = block[k] != 0;
    std::uint64_t mask = 0;
    for (int k = 0; k < 64; k += 8) {
        std::uint64_t eight = 0;
        for (int i = 0; i < 8; ++i) eight |= std::uint64_t{flags[k + i]} << (8 * i);
        mask |= (eight * kGather >> 56) << k;
    }
    return mask;
}

#if defined(__SSE2__)
std::uint64_t NonZeroMaskSse2(const std::int16_t* block) {
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int k = 0; k < 64; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k + 8));
        const __m128i flags = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        zeros |= std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(flags))) << k;
    }
    return ~zeros;
}
#endif

// SSE2 comes with every level above the portable one.
MaskFn NonZeroMaskFor(SimdLevel level) {
#if defined(__SSE2__)
    if (level > SimdLevel::Portable) return NonZeroMaskSse2;
#endif
    (void)level;
    return NonZeroMaskPortable;
}

}  // namespace

std::size_t PackBlocks(const std::int16_t* coefficients, std::size_t blocks, std::uint8_t* packed) {
    const MaskFn nonZeroMask = NonZeroMaskFor(SimdLevelInForce());
    std::uint8_t* out = packed;
    bool any = false;
    for (std::size_t b = 0; b < blocks; ++b, coefficients += 64) {
        const std::uint64_t mask = nonZeroMask(coefficients);
        std::memcpy(out, &mask, sizeof mask);
        out += sizeof mask;
        any |= mask != 0;
        for (std::uint64_t m = mask; m != 0; m &= m - 1, out += 2)
            std::memcpy(out, coefficients + std::countr_zero(m), 2);
    }
    return any ? static_cast<std::size_t>(out - packed) : 0;
}

void UnpackBlocks(const std::uint8_t* packed, std::size_t length, std::int16_t* coefficients,
                  std::size_t blocks) {
    std::fill_n(coefficients, blocks * 64, std::int16_t{0});
    const std::uint8_t* in = packed;
    const std::uint8_t* end = in + length;
    for (std::size_t b = 0; b < blocks && in < end; ++b, coefficients += 64) {
        std::uint64_t mask;
        std::memcpy(&mask, in, sizeof mask);
        in += sizeof mask;
        for (; mask != 0; mask &= mask - 1, in += 2)
            std::memcpy(coefficients + std::countr_zero(mask), in, 2);
    }
}

namespace {

// One of libjpeg's virtual block arrays: every block row packed, and a window of the rows
// libjpeg may ask for at once unpacked.
struct TBlockArray {
    JDIMENSION BlocksPerRow = 0;
    JDIMENSION Rows = 0;
    JDIMENSION MaxAccess = 0;
    std::vector<std::vector<std::uint8_t>> Packed;
    JBLOCKARRAY RowPointers = nullptr;  // the window, in libjpeg's pool for the picture
    JDIMENSION First = 0;               // the window's first row
    JDIMENSION Count = 0;               // rows in the window
    bool Dirty = false;
};

}  // namespace

struct TPackedCoefficients::State {
    jpeg_memory_mgr Original{};
    long Limit = 0;
    std::vector<std::unique_ptr<TBlockArray>> Arrays;
    std::size_t PackedBytes = 0;
    std::size_t StoredRows = 0;
    std::vector<std::uint8_t> Scratch;
};

namespace {

TPackedCoefficients::State& Of(j_common_ptr info) {
    return *static_cast<TPackedCoefficients::State*>(info->client_data);
}

// libjpeg's way out: a jump, so nothing with a destructor may be alive in the caller.
[[noreturn]] void Fail(j_common_ptr info, int code) {
    info->err->msg_code = code;
    info->err->error_exit(info);
    std::abort();  // error_exit never returns
}

jvirt_barray_ptr RequestBlocks(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                               JDIMENSION rows, JDIMENSION maxAccess) {
    if (pool != JPOOL_IMAGE) Fail(info, JERR_BAD_POOL_ID);
    TBlockArray* made = nullptr;
    try {
        auto array = std::make_unique<TBlockArray>();
        array->BlocksPerRow = blocksPerRow;
        array->Rows = rows;
        array->MaxAccess = std::min(maxAccess, rows);
        made = array.get();
        Of(info).Arrays.push_back(std::move(array));
    } catch (const std::bad_alloc&) {
        made = nullptr;
    }
    if (!made) Fail(info, JERR_OUT_OF_MEMORY);
    return reinterpret_cast<jvirt_barray_ptr>(made);
}

void RealizeArrays(j_common_ptr info) {
    TPackedCoefficients::State& state = Of(info);
    state.Original.realize_virt_arrays(info);
    // Refused where libjpeg, holding them whole, would refuse: a header that claims a
    // huge picture still costs no more than it did.
    double whole = 0;
    for (const auto& a : state.Arrays) whole += double(a->BlocksPerRow) * a->Rows * sizeof(JBLOCK);
    if (whole > double(state.Limit)) Fail(info, JERR_NO_BACKING_STORE);
    bool made = true;
    try {
        for (const auto& a : state.Arrays) {
            if (a->RowPointers) continue;
            a->Packed.resize(a->Rows);
            state.Scratch.resize(std::max(state.Scratch.size(), PackedBound(a->BlocksPerRow)));
        }
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made) Fail(info, JERR_OUT_OF_MEMORY);
    for (const auto& a : state.Arrays)
        if (!a->RowPointers && a->Rows > 0 && a->BlocksPerRow > 0)
            a->RowPointers =
                state.Original.alloc_barray(info, JPOOL_IMAGE, a->BlocksPerRow, a->MaxAccess);
}

// Packs the window's rows away; false when memory ran out.
bool Store(TPackedCoefficients::State& state, TBlockArray& a) {
    state.StoredRows += a.Count;
    try {
        for (JDIMENSION r = 0; r < a.Count; ++r) {
            const std::size_t length =
                PackBlocks(a.RowPointers[r][0], a.BlocksPerRow, state.Scratch.data());
            std::vector<std::uint8_t>& row = a.Packed[a.First + r];
            state.PackedBytes -= row.capacity();
            if (length == 0)
                std::vector<std::uint8_t>().swap(row);
            else
                row.assign(state.Scratch.data(), state.Scratch.data() + length);
            state.PackedBytes += row.capacity();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    a.Dirty = false;
    return true;
}

JBLOCKARRAY AccessBlocks(j_common_ptr info, jvirt_barray_ptr ptr, JDIMENSION start,
                         JDIMENSION count, boolean writable) {
    TPackedCoefficients::State& state = Of(info);
    TBlockArray& a = *reinterpret_cast<TBlockArray*>(ptr);
    const JDIMENSION end = start + count;
    if (!a.RowPointers || end > a.Rows || count > a.MaxAccess || end < start)
        Fail(info, JERR_BAD_VIRTUAL_ACCESS);
    if (start < a.First || end > a.First + a.Count) {
        if (a.Dirty && !Store(state, a)) Fail(info, JERR_OUT_OF_MEMORY);
        // Forward, the window starts at the rows asked for; backward, it ends there.
        a.First = start > a.First ? start : (end > a.MaxAccess ? end - a.MaxAccess : 0);
        a.Count = std::min(a.MaxAccess, a.Rows - a.First);
        for (JDIMENSION r = 0; r < a.Count; ++r) {
            const std::vector<std::uint8_t>& row = a.Packed[a.First + r];
            UnpackBlocks(row.data(), row.size(), a.RowPointers[r][0], a.BlocksPerRow);
        }
    }
    if (writable) a.Dirty = true;
    return a.RowPointers + (start - a.First);
}

}  // namespace

TPackedCoefficients::TPackedCoefficients(jpeg_decompress_struct* info, long limit)
    : state_(std::make_unique<State>()) {
    state_->Original = *info->mem;
    state_->Limit = limit;
    info->client_data = state_.get();
    info->mem->request_virt_barray = RequestBlocks;
    info->mem->realize_virt_arrays = RealizeArrays;
    info->mem->access_virt_barray = AccessBlocks;
}

TPackedCoefficients::~TPackedCoefficients() = default;

std::size_t TPackedCoefficients::PackedBytes() const { return state_->PackedBytes; }

std::size_t TPackedCoefficients::StoredRows() const { return state_->StoredRows; }
