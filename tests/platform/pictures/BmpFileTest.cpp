/*
 * Tests the BMP reader and writer on files built in memory. A recipe goes through MakeBmpBytes to
 * become a byte string, DecodeBmp turns that into a bitmap, and Pixels turns the bitmap into plain
 * rows to compare. The table of good files also feeds the checks that cut files short and
 * overwrite header bytes, so a new entry is exercised in all of these. Refusals are checked by
 * message: one fixed text for damaged files, another with size and limit for pictures that are too
 * large.
 */
#include "platform/pictures/BmpFile.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LargestAllocation.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/system/Errors.h"
#include "support/TestPictures.h"

namespace {

// Colours in this file are written 0xRRGGBB, the way BMP files store them.
using Rgb = std::uint32_t;
using Rows = std::vector<std::vector<std::uint32_t>>;

// Describes a file rather than a picture: MakeBmpBytes does not check that the values agree, which
// lets a test build headers that a reader must refuse.
struct BmpRecipe {
    std::uint32_t headerSize = 40;
    int bitCount = 24;
    std::uint32_t compression = 0;          // 0 BI_RGB, 3 BI_BITFIELDS
    std::vector<std::uint32_t> masks = {};  // red, green, blue
    std::vector<Rgb> palette = {};
    std::uint32_t colorsUsed = 0;
    bool topDown = false;
    int gap = 0;  // unused bytes between the headers and the pixels
    // Top row first: palette indices, or pixel values stored little-endian.
    Rows rows = {};
};

// Appends the lowest byte first, as BMP stores numbers: 2835 in 4 bytes becomes 13 0B 00 00.
void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Builds the info part first, with masks, palette and gap, because the pixel offset in the file
// header depends on its length. There must be at least one row, or at(0) throws, and the first
// row's length is the width for all of them.
std::string MakeBmpBytes(const BmpRecipe& recipe) {
    const int width = static_cast<int>(recipe.rows.at(0).size());
    const int height = static_cast<int>(recipe.rows.size());
    std::string info;
    Put(info, recipe.headerSize, 4);
    // The 12-byte core header has 16-bit sizes and ends after the bit count, so compression, masks
    // and colorsUsed are not written.
    if (recipe.headerSize == 12) {
        Put(info, width, 2);
        Put(info, height, 2);
        Put(info, 1, 2);
        Put(info, recipe.bitCount, 2);
    } else {
        Put(info, width, 4);
        Put(info, static_cast<std::uint32_t>(recipe.topDown ? -height : height), 4);
        Put(info, 1, 2);
        Put(info, recipe.bitCount, 2);
        Put(info, recipe.compression, 4);
        Put(info, 0, 4);  // image size, which readers may ignore
        Put(info, 2835, 4);
        Put(info, 2835, 4);
        Put(info, recipe.colorsUsed, 4);
        Put(info, 0, 4);
        // Larger headers hold the masks; the 40-byte one is followed by them.
        for (std::uint32_t mask : recipe.masks) Put(info, mask, 4);
        // Pads the longer headers with zeros. With a 40-byte header and three masks, info is
        // already 52 bytes long, and the max keeps resize from cutting the masks off.
        info.resize(std::max<std::size_t>(info.size(), recipe.headerSize), '\0');
    }
    for (Rgb colour : recipe.palette) Put(info, colour, recipe.headerSize == 12 ? 3 : 4);
    // The filler is not zero, so a reader that ignored the pixel offset would show wrong colours.
    info.append(static_cast<std::size_t>(recipe.gap), '\x77');

    std::string pixels;
    for (int i = 0; i < height; ++i) {
        const auto& row = recipe.rows[recipe.topDown ? i : height - 1 - i];
        std::string packed;
        if (recipe.bitCount < 8) {
            packed.assign((width * recipe.bitCount + 7) / 8, '\0');
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel takes the highest bits. At 4 bpp the row 0, 1, 2 is shifted
                // by 4, 0 and 4 and packs to 01 20; a 1 bpp row of nine pixels needs (9 + 7) / 8 =
                // 2 bytes.
                const int bit = x * recipe.bitCount;
                packed[bit / 8] =
                    static_cast<char>(packed[bit / 8] | row[x] << (8 - recipe.bitCount - bit % 8));
            }
        } else {
            for (std::uint32_t value : row) Put(packed, value, recipe.bitCount / 8);
        }
        // Rows are filled up to a multiple of four bytes: three 24 bpp pixels take 9 and become
        // 12.
        packed.resize((packed.size() + 3) / 4 * 4, '\0');
        pixels += packed;
    }
    std::string file = "BM";
    Put(file, 14 + info.size() + pixels.size(), 4);
    Put(file, 0, 4);
    Put(file, 14 + info.size(), 4);
    return file + info + pixels;
}

std::vector<std::vector<Rgb>> Pixels(const TBitmap& bitmap) {
    std::vector<std::vector<Rgb>> rows(bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = BitmapPixel(bitmap, x, y);  // 0x00BBGGRR
            // Swaps red and blue to match the expected rows: 0x000000FF, which is red, becomes
            // 0xFF0000.
            rows[y].push_back((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16);
        }
    return rows;
}

struct ValidCase {
    const char* name;
    BmpRecipe recipe;
    std::vector<std::vector<Rgb>> expected;
};

const std::vector<ValidCase>& ValidCases() {
    // Narrow channels are widened to 0..255: the 5-bit 16 in 0x4210 becomes 16 * 255 / 31, rounded
    // to 132 or 0x84, and the 6-bit 32 in 0x0400 becomes 0x82. Mind the order when adding entries:
    // the limit test at the end takes entry 2 by index and relies on its 3 x 2 size.
    static const std::vector<ValidCase> cases = {
        {"1 bpp, a row over one byte",
         {.bitCount = 1,
          .palette = {0xFF0000, 0x0000FF},
          .rows = {{1, 0, 0, 1, 1, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
         {{0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000,
           0x0000FF},
          {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,
           0x0000FF}}},
        {"4 bpp, index beyond a short table is black",
         {.bitCount = 4,
          .palette = {0xFF0000, 0x00FF00, 0x0000FF},
          .colorsUsed = 3,
          .rows = {{0, 1, 2}, {2, 1, 15}}},
         {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0000FF, 0x00FF00, 0x000000}}},
        {"8 bpp, top-down",
         {.bitCount = 8,
          .palette = {0x000080, 0x008080, 0xFFFF00, 0xFFFFFF},
          .colorsUsed = 4,
          .topDown = true,
          .rows = {{3, 2, 1}, {0, 1, 2}}},
         {{0xFFFFFF, 0xFFFF00, 0x008080}, {0x000080, 0x008080, 0xFFFF00}}},
        {"8 bpp, core header with 3-byte table",
         {.headerSize = 12,
          .bitCount = 8,
          .palette = {0x102030, 0x405060, 0x708090},
          .rows = {{2, 1}, {0, 2}}},
         {{0x708090, 0x405060}, {0x102030, 0x708090}}},
        {"16 bpp 5-5-5, top bit ignored",
         {.bitCount = 16,
          .rows = {{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210}, {0x8000, 0, 0xFFFF, 1, 0x0020}}},
         {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x848484},
          {0x000000, 0x000000, 0xFFFFFF, 0x000008, 0x000800}}},
        {"16 bpp 5-6-5 masks",
         {.bitCount = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .rows = {{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0400}}},
         {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x008200}}},
        {"16 bpp 4-4-4 masks in a V3 header",
         {.headerSize = 56,
          .bitCount = 16,
          .compression = 3,
          .masks = {0x0F00, 0x00F0, 0x000F},
          .rows = {{0x0F80, 0xF00F}}},
         {{0xFF8800, 0x0000FF}}},
        {"24 bpp, bottom-up",
         {.rows = {{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF},
                   {0x010203, 0, 0xFFFFFF, 0x808080, 0x7F7F7F}}},
         {{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF},
          {0x010203, 0, 0xFFFFFF, 0x808080, 0x7F7F7F}}},
        {"24 bpp, top-down after a gap",
         {.topDown = true, .gap = 6, .rows = {{0x123456, 0x654321}, {0xFEDCBA, 0x00FF00}}},
         {{0x123456, 0x654321}, {0xFEDCBA, 0x00FF00}}},
        {"24 bpp, V4 header", {.headerSize = 108, .rows = {{0xA1B2C3}}}, {{0xA1B2C3}}},
        {"24 bpp, core header", {.headerSize = 12, .rows = {{0xA1B2C3, 1}}}, {{0xA1B2C3, 1}}},
        {"32 bpp, fourth byte ignored",
         {.bitCount = 32, .rows = {{0xFFFF0000, 0x1200FF00, 0x000000FF, 0x80A1B2C3}}},
         {{0xFF0000, 0x00FF00, 0x0000FF, 0xA1B2C3}}},
        {"32 bpp, red-first masks in a V5 header",
         {.headerSize = 124,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
          .topDown = true,
          .rows = {{0x000000FF, 0x00FF0000, 0xFF332211}}},
         {{0xFF0000, 0x0000FF, 0x112233}}},
        {"32 bpp, 10-bit masks after the header",
         {.bitCount = 32,
          .compression = 3,
          .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
          .rows = {{0x3FF00000, 0x20000000 | 0x3FF, 0x000FFC00}}},
         {{0xFF0000, 0x8000FF, 0x00FF00}}},
    };
    return cases;
}

class ValidBmp : public testing::TestWithParam<std::size_t> {};

// The shortened pieces go up to one byte less than the whole, so a file that lacks only padding at
// the end of its last row must be refused too.
TEST_P(ValidBmp, DecodesToTheKnownPixels) {
    const ValidCase& c = ValidCases()[GetParam()];
    SCOPED_TRACE(c.name);
    const std::string bytes = MakeBmpBytes(c.recipe);
    EXPECT_EQ(Pixels(*DecodeBmp(bytes)), c.expected);
    // Every part of the file is needed: any shorter piece of it is refused.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(DecodeBmp(bytes.substr(0, length)), EInvalidGraphic) << length;
}

INSTANTIATE_TEST_SUITE_P(Depths, ValidBmp, testing::Range<std::size_t>(0, ValidCases().size()));

// Overwrites four bytes and keeps the length. With a 40-byte header the pixel offset is at 10, the
// header size at 14, width at 18, height at 22, planes at 26 and bit count at 28.
void Patch32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    std::string field;
    Put(field, value, 4);
    bytes.replace(offset, 4, field);
}

TEST(DecodeBmp, DamagedOrUnsupportedFilesAreNotValid) {
    const BmpRecipe base24{.rows = {{0x123456, 0x654321}, {1, 2}}};
    const BmpRecipe base8{.bitCount = 8, .palette = {0xFF0000, 0x00FF00}, .rows = {{0, 1, 1}}};
    // This one changes the recipe before the file is built, so the layout follows the change;
    // patched alters a finished file, whose header then no longer fits its bytes. Both work on
    // copies and leave the shared bases alone.
    const auto with = [](BmpRecipe recipe, auto change) {
        change(recipe);
        return MakeBmpBytes(recipe);
    };
    const auto patched = [](std::string bytes, std::size_t offset, std::uint32_t value) {
        Patch32(bytes, offset, value);
        return bytes;
    };
    std::string noSignature = MakeBmpBytes(base24);
    noSignature[1] = 'A';
    std::string twoPlanes = MakeBmpBytes(base24);
    twoPlanes[26] = 2;

    // The 24 bpp base has 54 bytes of headers and two rows of 8, 70 in all, so offset 1000 is past
    // the end and 30 is within the headers. Height 0x80000000 is -2^31, whose positive value does
    // not fit a signed 32-bit number, while 0x80000001 stands for 2^31 - 1 top-down rows.
    const std::pair<const char*, std::string> cases[] = {
        {"no bytes", ""},
        {"wrong signature", noSignature},
        {"header size 64", with(base24, [](BmpRecipe& s) { s.headerSize = 64; })},
        {"header size 0", patched(MakeBmpBytes(base24), 14, 0)},
        {"width 0", patched(MakeBmpBytes(base24), 18, 0)},
        {"negative width", patched(MakeBmpBytes(base24), 18, 0xFFFFFFFE)},
        {"height 0", patched(MakeBmpBytes(base24), 22, 0)},
        {"height -2^31", patched(MakeBmpBytes(base24), 22, 0x80000000)},
        {"two planes", twoPlanes},
        {"2 bpp", with(base8, [](BmpRecipe& s) { s.bitCount = 2; })},
        {"0 bpp", patched(MakeBmpBytes(base24), 28, 0)},
        {"run-length coded", with(base8, [](BmpRecipe& s) { s.compression = 1; })},
        {"embedded JPEG", with(base24, [](BmpRecipe& s) { s.compression = 4; })},
        {"masks with 24 bpp", with(base24,
                                   [](BmpRecipe& s) {
                                       s.compression = 3;
                                       s.masks = {0xFF, 0xFF00, 0xFF0000};
                                   })},
        {"masks with 8 bpp", with(base8,
                                  [](BmpRecipe& s) {
                                      s.compression = 3;
                                      s.masks = {0xFF, 0xFF00, 0xFF0000};
                                  })},
        {"pixel offset past the end", patched(MakeBmpBytes(base24), 10, 1000)},
        {"pixel offset inside the headers", patched(MakeBmpBytes(base24), 10, 30)},
        {"huge width, few bytes", patched(MakeBmpBytes(base24), 18, 0x7FFFFFFF)},
        {"huge height, few bytes", patched(MakeBmpBytes(base24), 22, 0x7FFFFFFF)},
        {"huge top-down height, few bytes", patched(MakeBmpBytes(base24), 22, 0x80000001)},
        {"huge 1 bpp picture, few bytes",
         patched(with(base8, [](BmpRecipe& s) { s.bitCount = 1; }), 18, 0x40000000)},
    };
    for (const auto& [name, bytes] : cases) {
        try {
            DecodeBmp(bytes);
            ADD_FAILURE() << name << ": decoded";
        } catch (const EInvalidGraphic& error) {
            // The huge sizes must give this text and not the one about the picture limit: their
            // rows are missing, and that counts before the limit does.
            EXPECT_STREQ(error.what(), "Bitmap image is not valid") << name;
        }
    }
}

// Little-endian unsigned value of `count` bytes at `at`.
std::uint32_t Get(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// A damaged file either decodes to the size its header now declares, never more pixels than
// the file has bits, or is refused with the reader's one message.
TEST(DecodeBmp, AnyDamagedHeaderByteDecodesOrIsRefused) {
    int decoded = 0, refused = 0;
    for (const ValidCase& c : ValidCases()) {
        const std::string bytes = MakeBmpBytes(c.recipe);
        // File header and 40-byte header take 54 bytes; the 16 after them reach into masks,
        // palette, pixels or the rest of a longer header.
        for (std::size_t at = 0; at < 70 && at < bytes.size(); ++at)
            for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
                std::string damaged = bytes;
                damaged[at] = value;
                SCOPED_TRACE(::testing::Message() << c.name << ", byte " << at << " set to "
                                                  << (static_cast<int>(value) & 0xFF));
                std::unique_ptr<TBitmap> bitmap;
                try {
                    bitmap = DecodeBmp(damaged);
                } catch (const EInvalidGraphic& error) {
                    // The limit's message is not expected here: 67108864 pixels need 8 MiB even at
                    // 1 bpp, far more than these files hold.
                    EXPECT_STREQ(error.what(), "Bitmap image is not valid");
                    ++refused;
                    continue;
                }
                ++decoded;
                // Read from the damaged bytes, since the change may have hit the header size and
                // with it the layout of the fields.
                const bool core = Get(damaged, 14, 4) == 12;
                // Core headers hold unsigned 16-bit sizes, the others signed 32-bit ones.
                const auto size = [&](std::size_t at) -> std::int64_t {
                    if (core) return Get(damaged, at, 2);
                    // The sign is taken at 32 bits and the result widened to 64, so negating -2^31
                    // further down cannot overflow.
                    return static_cast<std::int32_t>(Get(damaged, at, 4));
                };
                const std::int64_t width = size(18);
                const std::int64_t height = size(core ? 20 : 22);
                // Compared with its sign, so a negative width has to be refused to pass. A
                // negative height only means top-down rows.
                EXPECT_EQ(bitmap->Width(), width);
                EXPECT_EQ(bitmap->Height(), height < 0 ? -height : height);
                EXPECT_LE(std::int64_t{bitmap->Width()} * bitmap->Height(),
                          8 * static_cast<std::int64_t>(damaged.size()));
                EXPECT_GE(bitmap->Stride(), 3 * bitmap->Width());
            }
    }
    // Both outcomes occur, so neither branch above is dead.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

TEST(EncodeBmp, WritesBottomUpRowsThatDecodeBack) {
    const auto source = MakeGradient(7, 5);  // 21 bytes a row: padded to 24
    const std::string bytes = EncodeBmp(*source);
    ASSERT_EQ(bytes.size(), 54u + 24 * 5);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Other readers expect the bottom row first, so check it in the file itself.
    EXPECT_EQ(bytes.substr(54, 21),
              std::string(reinterpret_cast<const char*>(source->ScanLine(4)), 21));
    EXPECT_EQ(Pixels(*DecodeBmp(bytes)), Pixels(*source));
}

// `header`, then zeros up to `size` bytes: mapped, so hundreds of megabytes cost nothing
// until they are read.
class ZeroPaddedFile {
  public:
    // The size must be at least header.size(), or the copy would run past the mapping. When mmap
    // fails the constructor throws and the destructor does not run, so nothing is unmapped.
    ZeroPaddedFile(const std::string& header, std::size_t size) : size_(size) {
        map_ = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (map_ == MAP_FAILED) throw std::runtime_error("mmap failed");
        std::memcpy(map_, header.data(), header.size());
    }
    ~ZeroPaddedFile() { munmap(map_, size_); }
    ZeroPaddedFile(const ZeroPaddedFile&) = delete;
    ZeroPaddedFile& operator=(const ZeroPaddedFile&) = delete;
    // The view is valid only while this object lives.
    std::string_view Bytes() const { return {static_cast<const char*>(map_), size_}; }

  private:
    void* map_;
    std::size_t size_;
};

TEST(DecodeBmp, PicturesOverTheLimitAreRefusedBeforeTheirPixelsAreTaken) {
    // At 4 bpp, 2^29 + 1 pixels take 2^28 + 1 bytes, padded to a stride of 2^28 + 4. The smallest
    // picture, 16384 x 16384, has 2^28 pixels against a limit of 2^26.
    struct Case {
        int bitCount;
        std::uint32_t width, height;
        std::uint64_t stride;  // the row length the file must hold
    };
    // All their rows are there; the wide ones once made x * bits overflow an int.
    const Case cases[] = {
        {1, 16384, 16384, 2048},
        {8, (1u << 28) + 1, 1, (1u << 28) + 4},
        {4, (1u << 29) + 1, 1, (1u << 28) + 4},
    };
    for (const Case& c : cases) {
        // A one-pixel file supplies the headers and palette; its pixel bytes are cut off and the
        // mapped zeros take their place.
        const BmpRecipe one{.bitCount = c.bitCount, .palette = {0, 0xFFFFFF}, .rows = {{1}}};
        std::string header = MakeBmpBytes(one);
        header.resize(header.size() - 4);  // the one padded row
        Patch32(header, 18, c.width);
        Patch32(header, 22, c.height);
        const ZeroPaddedFile file(header, header.size() + c.stride * c.height);
        std::string message;
        const std::size_t largest = LargestAllocation([&] {
            // Caught inside the measured action so that the measurement ends normally. If nothing
            // is thrown, message stays empty and the comparison below fails.
            try {
                DecodeBmp(file.Bytes());
            } catch (const EInvalidGraphic& error) {
                message = error.what();
            }
        });
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(message, "Picture too large: " + size + " pixels (limit 67108864)");
        // 1 MiB is less than one file row of the wide pictures and than the pixels of the first,
        // so a buffer taken ahead of the size check shows up here.
        EXPECT_LT(largest, 1u << 20) << size;
    }

    const std::string small = MakeBmpBytes(ValidCases()[2].recipe);  // 3 x 2
    // The picture has 3 * 2 = 6 pixels: a limit of 6 lets it through and the 5 set further down
    // does not, so a picture exactly at the limit is allowed.
    const TPictureLimitOverride atTheLimit(6);
    EXPECT_NO_THROW(DecodeBmp(small));
    const TPictureLimitOverride overTheLimit(5);
    try {
        DecodeBmp(small);
        ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& error) {
        EXPECT_STREQ(error.what(), "Picture too large: 3 x 2 pixels (limit 5)");
    }
}

}  // namespace
