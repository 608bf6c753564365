/*
 * Checks PNG encoding and decoding with round trips, special row formats and inputs that must be
 * refused. The bytes come from the project's own encoder, from libpng's simplified writer for
 * grey, palette and alpha rows, or from a genuine header whose size has been rewritten. Refusals
 * are read through GraphicError, which turns the exception's text into a string and gives an empty
 * one when decoding succeeds. The pixel limit is tried both as it stands and lowered for one loop
 * pass at a time.
 */
#include "platform/pictures/PngFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "LargestAllocation.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/system/Errors.h"
#include "support/TestPictures.h"

namespace {

using testing::StartsWith;

// A PNG written by libpng itself from rows in `format` (and a colour map for indexed rows).
std::string WritePng(int width, int height, png_uint_32 format,
                     const std::vector<std::uint8_t>& pixels,
                     const std::vector<std::uint8_t>& colormap = {}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Map entries are three bytes each, so nine bytes make three colours.
    image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
    // libpng is called twice: without a buffer it reports the size needed, then it fills a string
    // of that size. Row stride 0 means tightly packed rows. The second call stores the length
    // really written, to which the string is cut.
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, map));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, map));
    bytes.resize(size);
    return bytes;
}

void PutBig32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A real PNG's signature and header, claiming width x height (with a correct checksum),
// and the start of its data.
std::string Claiming(std::uint32_t width, std::uint32_t height) {
    const std::string good = EncodePng(*MakeGradient(20, 20));
    // The signature takes 8 bytes and the header chunk 25 (length, type, 13 data bytes, checksum),
    // so width sits at 16, height at 20 and the checksum at 29. The checksum covers the 17 bytes
    // of type and data from 12, so it must be computed after both sizes are in place.
    std::string bytes = good.substr(0, 33);
    PutBig32(bytes, 16, width);
    PutBig32(bytes, 20, height);
    PutBig32(bytes, 29, crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
    return bytes + good.substr(33, 60);
}

std::string GraphicError(std::string_view bytes) {
    try {
        DecodePng(bytes);
    } catch (const EInvalidGraphic& error) {
        return error.what();
    }
    return "";
}

TEST(Png, RoundTripKeepsEveryPixel) {
    for (auto [width, height] : {std::pair{1, 1}, {5, 3}, {33, 17}}) {
        const auto source = MakePhotoLike(width, height, 4);
        const auto decoded = DecodePng(EncodePng(*source));
        ASSERT_EQ(decoded->Width(), width);
        ASSERT_EQ(decoded->Height(), height);
        EXPECT_EQ(MaxChannelDifference(*decoded, *source), 0) << width << "x" << height;
    }
}

TEST(Png, GreyPaletteAndAlphaPicturesBecomeColourRows) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TColor> expected;  // 0x00BBGGRR, left to right
    };
    // Palette row 2, 0, 1 picks the third, first and second map entries; the third, red 1, green
    // 2, blue 3, reads as 0x030201.
    const Case cases[] = {
        {"grey", WritePng(3, 1, PNG_FORMAT_GRAY, {0, 0x80, 0xFF}), {0, 0x808080, 0xFFFFFF}},
        {"palette",
         WritePng(3, 1, PNG_FORMAT_RGB_COLORMAP, {2, 0, 1}, {0xFF, 0, 0, 0, 0xFF, 0, 1, 2, 3}),
         {0x030201, clRed, clLime}},
        {"alpha: opaque stays, transparent is black",
         WritePng(2, 1, PNG_FORMAT_RGBA, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0}),
         {0x302010, clBlack}},
    };
    for (const Case& c : cases) {
        const auto decoded = DecodePng(c.bytes);
        ASSERT_EQ(decoded->Width(), static_cast<int>(c.expected.size())) << c.name;
        for (int x = 0; x < decoded->Width(); ++x)
            EXPECT_EQ(BitmapPixel(*decoded, x, 0), c.expected[x]) << c.name << " " << x;
    }
}

TEST(Png, DamagedFilesAreNotValid) {
    const std::string good = EncodePng(*MakeGradient(20, 20));
    std::string badCrc = good;
    // Alters the chunk's third data byte but not its stored checksum, so the two disagree.
    badCrc[good.find("IDAT") + 6] ^= 0x55;
    const std::string huge = Claiming(100000, 100000);  // and little data

    for (const std::string& bytes : {std::string(), std::string("GIF89a"), good.substr(0, 40),
                                     good.substr(0, good.size() - 20), badCrc, huge})
        EXPECT_THAT(GraphicError(bytes), StartsWith("PNG image is not valid")) << bytes.size();
    EXPECT_EQ(GraphicError(huge), "PNG image is not valid: too large");
}

TEST(Png, PicturesOverTheLimitAreRefusedBeforeTheirPixelsAreTaken) {
    // One column over 2^26 pixels; the padding makes the file long enough to fill them.
    const std::string huge = Claiming(8193, 8192) + std::string(8192, '\0');
    std::string message;
    // 8193 x 8192 is 67117056 pixels, about 192 MiB at three bytes each, so staying under 1 MiB
    // shows that the refusal came first.
    EXPECT_LT(LargestAllocation([&] { message = GraphicError(huge); }), 1u << 20);
    EXPECT_EQ(message, "Picture too large: 8193 x 8192 pixels (limit 67108864)");

    const std::string picture = EncodePng(*MakeGradient(20, 20));
    // 20 x 20 is 400 pixels: a picture exactly at the limit passes, and a limit one lower refuses
    // it.
    for (const auto& [limit, expected] : {std::pair<std::uint64_t, std::string>{400, ""},
                                          {399, "Picture too large: 20 x 20 pixels (limit 399)"}}) {
        const TPictureLimitOverride lowered(limit);
        EXPECT_EQ(GraphicError(picture), expected);
    }
}

TEST(Png, EmptyBitmapCannotBeWritten) { EXPECT_THROW(EncodePng(TBitmap(0, 3)), EInvalidGraphic); }

}  // namespace
