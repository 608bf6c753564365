#include "platform/pictures/libjpeg/PackedCoefficients.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "platform/graphics/CpuFeatures.h"
#include "platform/pictures/JpegImage.h"
#include "support/ScanJpeg.h"
#include "support/TestPictures.h"

namespace {

// Has libjpeg read every scan of `bytes` with its coefficients packed, then shows `check` both.
template <class Check>
void ReadEveryScanPacked(const std::string& bytes, Check check) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    {
        const TPackedCoefficients packed(&info, 1L << 30);
        jpeg_start_decompress(&info);  // reads every scan
        check(info, packed);
        jpeg_abort_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
}

std::vector<std::uint8_t> Pixels(const TBitmap& bitmap) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        pixels.insert(pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * bitmap.Width());
    return pixels;
}

// Every sampling, scale and cut file decodes to exactly what libjpeg makes of it with the
// coefficients held whole: the window moves forward through every scan and back for the
// block smoothing of the last one.
TEST(PackedCoefficients, DecodesExactlyAsLibjpegHoldingThemWhole) {
    const auto source = MakePhotoLike(203, 157, 4);
    struct Sampling {
        int h, v;
    };
    for (const Sampling s : {Sampling{1, 1}, Sampling{2, 2}, Sampling{2, 1}, Sampling{0, 0}}) {
        const std::string whole = MakeProgressiveJpeg(*source, s.h, s.v);
        for (const std::string& bytes : {whole, whole.substr(0, whole.size() * 3 / 5)}) {
            for (unsigned d : {1u, 2u, 8u}) {
                SCOPED_TRACE(testing::Message()
                             << s.h << "x" << s.v << ", " << bytes.size() << " bytes, 1/" << d);
                const auto decoded =
                    DecodeJpegCovering(bytes, (203 + d - 1) / d, (157 + d - 1) / d);
                EXPECT_EQ(Pixels(*decoded), LibjpegPixels(bytes, d));
            }
        }
    }
}

TEST(PackedCoefficients, KeepAPhotoInAFractionOfItsWholeSize) {
    const auto source = MakePhotoLike(640, 480, 9);
    const std::string bytes = MakeProgressiveJpeg(*source, 1, 1);
    ReadEveryScanPacked(bytes,
                        [](const jpeg_decompress_struct&, const TPackedCoefficients& packed) {
                            const std::size_t whole = 3 * (640 / 8) * (480 / 8) * sizeof(JBLOCK);
                            EXPECT_GT(packed.PackedBytes(), 0u);
                            EXPECT_LT(packed.PackedBytes(), whole / 3);
                        });
}

// A scan passes once over the block rows of the components it holds, a window of them at a
// time, and each row goes back into its packed form once: not at every access.
TEST(PackedCoefficients, PackEachRowOncePerScanThatReadsIt) {
    const struct {
        int width, height, scans, components;
    } cases[] = {{64, 48, 40, 3}, {200, 90, 300, 1}, {24, 200, 100, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << ", " << c.scans << " scans");
        const std::string bytes = ManyScanJpeg(c.width, c.height, c.scans, c.components);
        // The first 14 scans hold every component, the others one each.
        const std::size_t blockRows = (c.height + 7) / 8;
        const std::size_t expected =
            (std::min(c.scans, 14) * c.components + std::max(c.scans - 14, 0)) * blockRows;
        ReadEveryScanPacked(
            bytes, [&](const jpeg_decompress_struct& info, const TPackedCoefficients& packed) {
                EXPECT_EQ(info.input_scan_number, c.scans);
                // The rows still in each window are packed by the next scan of their component.
                EXPECT_LE(packed.StoredRows(), expected);
                EXPECT_GE(packed.StoredRows() + 5 * c.components, expected);
            });
    }
}

// Packs and unpacks blocks with extreme values, a full one, a sparse one and zeros.
void ExpectBlocksComeBack() {
    std::vector<std::int16_t> blocks(4 * 64, 0);
    std::vector<std::uint8_t> packed(PackedBound(4), 0xEE);
    EXPECT_EQ(PackBlocks(blocks.data(), 4, packed.data()), 0u) << "a row of zeros takes no room";

    blocks[0] = -32768;
    blocks[63] = 32767;
    for (int k = 0; k < 64; ++k) blocks[2 * 64 + k] = static_cast<std::int16_t>(k % 3 - 1);
    blocks[3 * 64 + 5] = 1;
    const std::size_t length = PackBlocks(blocks.data(), 4, packed.data());
    std::vector<std::int16_t> back(4 * 64, 7);
    UnpackBlocks(packed.data(), length, back.data(), 4);
    EXPECT_EQ(back, blocks);
    UnpackBlocks(nullptr, 0, back.data(), 4);
    EXPECT_EQ(back, std::vector<std::int16_t>(4 * 64, 0));
}

// At the portable level and at the machine's (SSE2).
TEST(PackedCoefficients, BlocksComeBackAsTheyWent) {
    for (const SimdLevel level : {SimdLevel::Portable, SimdCeiling()}) {
        SCOPED_TRACE(SimdLevelName(SetSimdLevel(level)));
        ExpectBlocksComeBack();
    }
    SetSimdLevel(SimdCeiling());
}

}  // namespace
