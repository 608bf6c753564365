/*
 * Turns BMP bytes into a bitmap of three-byte pixels and back. Decoding has two stages: ReadLayout
 * reads the headers through FileBytes, which refuses a read past the end, and settles size, row
 * length, channels and palette in a BmpLayout; DecodeBmp then picks one row decoder by bit count
 * and runs it on each row. The row decoders check no bounds themselves, so they depend on
 * ReadLayout having shown that the rows lie inside the data. Encoding writes 54 bytes of headers,
 * then padded rows, last row first.
 */
#include "platform/pictures/BmpFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/pictures/PictureLimit.h"
#include "platform/system/Errors.h"

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Little-endian fields of the file; reading past its end is a damaged file.
class FileBytes {
  public:
    explicit FileBytes(std::string_view bytes) : bytes_(bytes) {}

    // Subtracts instead of adding offset and count, so a huge offset from a damaged header cannot
    // wrap round and pass. The first test keeps the subtraction from going below zero.
    bool Holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    const std::uint8_t* At(std::uint64_t offset, std::uint64_t count) const {
        if (!Holds(offset, count)) Invalid();
        return reinterpret_cast<const std::uint8_t*>(bytes_.data()) + offset;
    }
    std::uint32_t U16(std::uint64_t offset) const {
        const std::uint8_t* p = At(offset, 2);
        return p[0] | p[1] << 8;
    }
    std::uint32_t U32(std::uint64_t offset) const {
        const std::uint8_t* p = At(offset, 4);
        return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
    }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

  private:
    std::string_view bytes_;
};

// One colour channel of a packed pixel: its bits, and the factor that stretches them to
// 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // Members are initialised in the order they are declared, so shift is ready when max needs it.
    // Mask 0x7C00 gives shift 10 and max 31; a zero mask gives max 0, which Of must catch before
    // dividing.
    explicit Channel(std::uint32_t m = 0)
        : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
    std::uint8_t Of(std::uint32_t pixel) const {
        if (max == 0) return 0;
        // Adding half of max rounds to the nearest value: 16 out of 31 becomes (4080 + 15) / 31 =
        // 132, and 31 becomes 255.
        return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
    std::array<Channel, 3> channels;              // blue, green, red for 16 and 32 bits
    std::array<std::uint8_t, 256 * 3> palette{};  // BGR; entries the file lacks stay black
};

bool Indexed(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8; }

// Needs tableStart to be no greater than pixelOffset, or the subtraction below would wrap;
// ReadLayout checks that first.
void ReadPalette(const FileBytes& file, std::uint64_t tableStart, std::size_t entrySize,
                 std::uint32_t colorsUsed, BmpLayout& layout) {
    const std::uint32_t capacity = 1u << layout.bitCount;
    // Zero stands for a full table. Larger counts are cut to the capacity, at most 256, which
    // keeps the copy inside the palette array.
    std::uint64_t count = colorsUsed == 0 || colorsUsed > capacity ? capacity : colorsUsed;
    // Writers disagree about the table length; take no more than fits before the pixels.
    count = std::min(count, (layout.pixelOffset - tableStart) / entrySize);
    const std::uint8_t* table = file.At(tableStart, count * entrySize);
    // Copies blue, green and red only; the fourth byte of a four-byte entry is skipped.
    for (std::uint64_t i = 0; i < count; ++i)
        std::memcpy(&layout.palette[i * 3], table + i * entrySize, 3);
}

BmpLayout ReadLayout(std::string_view bytes) {
    const FileBytes file(bytes);
    if (!file.Holds(0, 2) || bytes.substr(0, 2) != "BM") Invalid();
    BmpLayout layout;
    layout.pixelOffset = file.U32(10);
    const std::uint32_t headerSize = file.U32(kFileHeaderSize);
    const std::uint64_t headerEnd = kFileHeaderSize + std::uint64_t{headerSize};

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::uint64_t tableStart = headerEnd;
    std::size_t entrySize = 4;
    // This short header has unsigned 16-bit sizes, so its rows are always bottom-up. It has no
    // compression or colour count, so those keep their defaults: plain pixels and a full palette
    // of three-byte entries.
    if (headerSize == kCoreHeaderSize) {
        width = file.U16(18);
        height = file.U16(20);
        planes = file.U16(22);
        layout.bitCount = static_cast<int>(file.U16(24));
        entrySize = 3;
        if (layout.bitCount != 24 && !Indexed(layout.bitCount)) Invalid();
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        width = file.I32(18);
        height = file.I32(22);
        planes = file.U16(26);
        layout.bitCount = static_cast<int>(file.U16(28));
        compression = file.U32(30);
        colorsUsed = file.U32(46);
    } else {
        Invalid();
    }
    if (planes != 1 || width <= 0 || height == 0) Invalid();
    layout.topDown = height < 0;
    // Negated in 64 bits, where even -2^31 has a positive counterpart; the next check then refuses
    // that one.
    if (height < 0) height = -height;
    // Headers carry 32-bit sizes, so both fit in an int once the sign is gone (but -2^31).
    if (height > INT32_MAX) Invalid();
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);

    if (compression == kBiBitfields) {
        if (layout.bitCount != 16 && layout.bitCount != 32) Invalid();
        // The masks close the 40-byte header; larger headers hold them inside.
        const std::uint64_t masks = kFileHeaderSize + kInfoHeaderSize;
        // The file stores the masks as red, green, blue from offset 54, while channels follow the
        // bitmap's byte order, blue first; hence the reversed offsets.
        layout.channels = {Channel(file.U32(masks + 8)), Channel(file.U32(masks + 4)),
                           Channel(file.U32(masks))};
        // With the 40-byte header the masks come after it, so whatever follows starts 12 bytes
        // later, at 66 instead of 54.
        if (headerSize == kInfoHeaderSize) tableStart += 12;
    } else if (compression != kBiRgb) {
        Invalid();
    } else if (layout.bitCount == 16) {
        layout.channels = {Channel(0x001F), Channel(0x03E0), Channel(0x7C00)};
    } else if (layout.bitCount == 32) {
        layout.channels = {Channel(0x0000FF), Channel(0x00FF00), Channel(0xFF0000)};
    } else if (layout.bitCount != 24 && !Indexed(layout.bitCount)) {
        Invalid();
    }

    // Pixels may not overlap the headers or masks. ReadPalette's subtraction also depends on this
    // check coming first.
    if (layout.pixelOffset < tableStart) Invalid();
    if (Indexed(layout.bitCount)) ReadPalette(file, tableStart, entrySize, colorsUsed, layout);
    // Rows are padded to a multiple of four bytes: three 24-bit pixels take 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes.
    layout.stride = (static_cast<std::uint64_t>(width) * layout.bitCount + 31) / 32 * 4;
    // Refuses sizes the data cannot fill before anything is allocated for them.
    if (!file.Holds(layout.pixelOffset, layout.stride * layout.height)) Invalid();
    CheckPictureSize(layout.width, layout.height);
    return layout;
}

void DecodeIndexedRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    const int bits = layout.bitCount;
    const unsigned valueMask = (1u << bits) - 1;
    for (int x = 0; x < layout.width; ++x, dst += 3) {
        // A row of 8-bit pixels may hold 2^31 of them: count its bits in 64 bits.
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
        // The leftmost pixel sits in the highest bits of a byte. With 4 bits, pixel 0 shifts by 4
        // and pixel 1 by 0. The mask keeps the index below 2^bits, so the palette lookup stays in
        // range.
        const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & valueMask;
        std::memcpy(dst, &layout.palette[index * 3], 3);
    }
}

void DecodePackedRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    const int bytesPerPixel = layout.bitCount / 8;
    for (int x = 0; x < layout.width; ++x, src += bytesPerPixel, dst += 3) {
        std::uint32_t pixel = 0;
        // Going from the last byte to the first builds the little-endian value: bytes 1F 7C become
        // 0x7C1F.
        for (int i = bytesPerPixel - 1; i >= 0; --i) pixel = pixel << 8 | src[i];
        for (int c = 0; c < 3; ++c) dst[c] = layout.channels[c].Of(pixel);
    }
}

void CopyBgrRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    // The file's 24-bit pixels already have the bitmap's byte order; only the pixels are copied,
    // not the row's padding.
    std::memcpy(dst, src, static_cast<std::size_t>(layout.width) * 3);
}

using RowDecoder = void (*)(const BmpLayout&, const std::uint8_t*, std::uint8_t*);

// ReadLayout has let through only 1, 4, 8, 16, 24 and 32 bits, so what remains for DecodePackedRow
// is 16 and 32.
RowDecoder DecoderFor(int bitCount) {
    if (Indexed(bitCount)) return DecodeIndexedRow;
    return bitCount == 24 ? CopyBgrRow : DecodePackedRow;
}

void PutU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

std::unique_ptr<TBitmap> DecodeBmp(std::string_view bytes) {
    const BmpLayout layout = ReadLayout(bytes);
    const RowDecoder decode = DecoderFor(layout.bitCount);
    auto bitmap = std::make_unique<TBitmap>(layout.width, layout.height);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(bytes.data()) + layout.pixelOffset;
    for (int row = 0; row < layout.height; ++row) {
        const int y = layout.topDown ? row : layout.height - 1 - row;
        decode(layout, pixels + row * layout.stride, bitmap->ScanLine(y));
    }
    return bitmap;
}

std::string EncodeBmp(const TBitmap& bitmap) {
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * 3;
    // Rounds up to a multiple of four: a width of 3 gives 9 bytes and a stride of 12, a width of 4
    // gives 12 and needs no padding.
    const std::size_t stride = (rowBytes + 3) & ~std::size_t{3};
    const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.Height());
    const std::size_t headersSize = kFileHeaderSize + kInfoHeaderSize;
    // The header stores the file size in 32 bits, so a larger file could not be described.
    if (headersSize + imageSize > UINT32_MAX) throw EInvalidGraphic("Bitmap image is too large");

    std::string out;
    out.reserve(headersSize + imageSize);
    out += "BM";
    PutU32(out, static_cast<std::uint32_t>(headersSize + imageSize));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(headersSize));
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(bitmap.Width()));
    PutU32(out, static_cast<std::uint32_t>(bitmap.Height()));  // positive: bottom row first
    PutU16(out, 1);                                            // planes
    PutU16(out, 24);
    PutU32(out, kBiRgb);
    PutU32(out, static_cast<std::uint32_t>(imageSize));
    PutU32(out, 2835);  // 72 dots per inch, both ways
    PutU32(out, 2835);
    PutU32(out, 0);  // colours used
    PutU32(out, 0);  // colours important
    // Rows must go out last first to agree with the positive height written above.
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), rowBytes);
        out.append(stride - rowBytes, '\0');
    }
    return out;
}
