/*
 * Tests JPEG reading and writing from header to pixels. Fixture bitmaps become JPEG bytes, mostly
 * through libjpeg directly, and TJPEGImage or a free decode function turns the bytes back into a
 * bitmap. That bitmap is usually compared with the source within a tolerance, because JPEG loses
 * detail. The failure tests damage or relabel good files and compare the text GraphicError gives
 * back, where an empty string stands for no error. WithSize, Shrunk and SameRows supply altered
 * headers, expected scaled pictures and row comparisons.
 */
#include "platform/pictures/JpegImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

#include "GraphicError.h"
#include "JpegFixtures.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/system/Errors.h"
#include "support/TestPictures.h"

namespace {

using testing::MatchesRegex;

// The codes are enumerators of jerror.h, so the expected number follows the libjpeg headers the
// test is built with.
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// `jpeg` with the size in its frame header (baseline or progressive) replaced.
std::string WithSize(std::string jpeg, unsigned width, unsigned height) {
    // Only the header changes, so the scan data still describes the small original picture.
    std::size_t sof = FindMarker(jpeg, 0xC0);
    if (sof == std::string::npos) sof = FindMarker(jpeg, 0xC2);
    EXPECT_NE(sof, std::string::npos);
    // After the two marker bytes come a two-byte length and one precision byte, so the height sits
    // at offset 5 and the width behind it at 7.
    PutBigEndian16(jpeg, sof + 5, height);
    PutBigEndian16(jpeg, sof + 7, width);
    return jpeg;
}

// One fixture kind with what its header must report; the ink kinds count as neither grey nor
// progressive.
struct KindCase {
    JpegKind kind;
    bool grey;
    bool progressive;
};

class JpegKinds : public testing::TestWithParam<KindCase> {};

TEST_P(JpegKinds, HeaderTellsSizeAndKindAndDecodeFollowsTheSource) {
    const KindCase c = GetParam();
    // Neither side is a multiple of 8 or 16, so the blocks at the right and bottom edges are only
    // partly used and their cropping is tested too.
    const auto source = MakePhotoLike(67, 45, 7);
    const TJPEGImage jpeg(MakeJpeg(*source, c.kind));
    EXPECT_EQ(jpeg.Width(), 67);
    EXPECT_EQ(jpeg.Height(), 45);
    EXPECT_EQ(jpeg.Grayscale(), c.grey);
    EXPECT_EQ(jpeg.ProgressiveEncoding(), c.progressive);

    const TBitmap& decoded = jpeg.Bitmap();
    // Fatal checks, since the loops below address pixels by these sizes.
    ASSERT_EQ(decoded.Width(), 67);
    ASSERT_EQ(decoded.Height(), 45);
    if (c.grey) {
        // Grey pictures arrive as 24-bit rows with equal channels close to the luma.
        TBitmap luma(67, 45);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 67; ++x) {
                const TColor s = BitmapPixel(*source, x, y);
                // Red is the low byte. The weights add up to 1000 and the 500 rounds to nearest:
                // pure red gives (255 * 299 + 500) / 1000 = 76, white gives 255.
                const unsigned v =
                    ((s & 0xFF) * 299 + (s >> 8 & 0xFF) * 587 + (s >> 16 & 0xFF) * 114 + 500) /
                    1000;
                // The product copies the level into all three channels: 76, or 0x4C, becomes
                // 0x4C4C4C.
                SetBitmapPixel(luma, x, y, v * 0x010101);
                const TColor d = BitmapPixel(decoded, x, y);
                ASSERT_EQ(d, (d & 0xFF) * 0x010101) << x << "," << y;
            }
        EXPECT_LT(MeanChannelDifference(decoded, luma), 2.0);
    } else {
        // Chroma is subsampled, so the grain costs a few levels; swapped channels cost ~50.
        EXPECT_LT(MeanChannelDifference(decoded, *source), 4.0);
        // The mean could hide a few badly wrong pixels; this bound catches them.
        EXPECT_LT(MaxChannelDifference(decoded, *source), 64);
    }
    // Compares addresses, not pixels: a second call has to return the same bitmap object.
    EXPECT_EQ(&jpeg.Bitmap(), &decoded) << "decoded once, then kept";
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegKinds,
                         testing::Values(KindCase{JpegKind::Colour, false, false},
                                         KindCase{JpegKind::Grey, true, false},
                                         KindCase{JpegKind::Progressive, false, true},
                                         KindCase{JpegKind::Cmyk, false, false},
                                         KindCase{JpegKind::Ycck, false, false}));

// Ink pictures store each channel as 255 minus the ink (Adobe's way); a colour is its
// stored C, M or Y scaled by the stored K, so black ink darkens every colour alike.
TEST(JpegImage, InkPicturesScaleEachColourByTheBlackChannel) {
    struct Block {
        std::uint8_t c, m, y, k;  // as stored
        // Each is stored colour * K / 255: with K = 102 the stored 200, 100, 50 become 80, 40, 20.
        int red, green, blue;     // worked out by hand
    };
    const Block blocks[] = {
        {255, 255, 255, 255, 255, 255, 255},  // no ink at all
        {255, 255, 255, 0, 0, 0, 0},          // black ink only
        {255, 255, 255, 128, 128, 128, 128},  // half black
        {200, 100, 50, 255, 200, 100, 50},    // colour inks, no black
        {200, 100, 50, 102, 80, 40, 20},      // the same under K = 0.4
        {0, 255, 128, 204, 0, 204, 102},      // K = 0.8: 128 * 0.8 = 102.4
        {255, 0, 0, 51, 51, 0, 0},            // K = 0.2
        {60, 180, 240, 153, 36, 108, 144},    // K = 0.6
    };
    // One row of flat 16 x 16 blocks: whole MCUs, so neither subsampling nor the DCT blurs
    // their centres.
    constexpr int kBlock = 16;
    // Eight blocks of 16 pixels make a picture 128 wide and one block high.
    const int width = kBlock * static_cast<int>(std::size(blocks));
    std::vector<std::vector<std::uint8_t>> rows(kBlock);
    for (auto& row : rows)
        for (const Block& b : blocks)
            for (int x = 0; x < kBlock; ++x) row.insert(row.end(), {b.c, b.m, b.y, b.k});

    for (JpegKind kind : {JpegKind::Cmyk, JpegKind::Ycck}) {
        // Quality 100 keeps the quantisation loss small enough for the tolerance of 2 used below.
        const TJPEGImage jpeg(MakeInkJpeg(rows, width, kind, 100));
        const TBitmap& decoded = jpeg.Bitmap();
        ASSERT_EQ(decoded.Width(), width);
        for (std::size_t i = 0; i < std::size(blocks); ++i) {
            // Read at the block's centre, away from its neighbours: block 4 is sampled at x = 4 *
            // 16 + 8 = 72, y = 8.
            const TColor got =
                BitmapPixel(decoded, static_cast<int>(i) * kBlock + kBlock / 2, kBlock / 2);
            const Block& b = blocks[i];
            SCOPED_TRACE(::testing::Message() << (kind == JpegKind::Ycck ? "YCCK" : "CMYK")
                                              << " block " << i << ": got 0x" << std::hex << got);
            EXPECT_NEAR(static_cast<int>(got & 0xFF), b.red, 2);
            EXPECT_NEAR(static_cast<int>(got >> 8 & 0xFF), b.green, 2);
            EXPECT_NEAR(static_cast<int>(got >> 16 & 0xFF), b.blue, 2);
        }
    }
}

TEST(JpegImage, GreyPictureDrawsScaledInto24BitRows) {
    const TJPEGImage jpeg(MakeJpeg(*MakeGradient(20, 10), JpegKind::Grey));
    TBitmap target(40, 20);
    // Exactly double in both directions, so each source pixel must fill a 2 x 2 square: target
    // pixel (39, 19) comes from (19, 9).
    target.Canvas().StretchDraw({0, 0, 40, 20}, jpeg);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(BitmapPixel(target, x, y), BitmapPixel(jpeg.Bitmap(), x / 2, y / 2))
                << x << "," << y;
    // Opposite corners must differ, or a blank target beside a blank decode would pass the loop
    // above.
    EXPECT_NE(BitmapPixel(target, 0, 0), BitmapPixel(target, 39, 19));
}

TEST(JpegImage, DamagedHeadersFailWithLibjpegsMessageCode) {
    const std::string good = MakeJpeg(*MakeGradient(16, 16), JpegKind::Colour);
    const std::size_t sof = FindMarker(good, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
        int code;  // 0: any code
    };
    // Where the exact code does not matter the case holds 0 and only the form of the message is
    // checked. libjpeg writes the quantisation tables before the frame header, so a cut ten bytes
    // ahead of that header falls inside them. 65501 is one more than libjpeg's largest dimension.
    const Case cases[] = {
        {"text", "this is no picture", JERR_NO_SOI},
        {"start marker only", "\xFF\xD8", 0},
        {"cut inside the tables", good.substr(0, sof - 10), 0},
        {"cut before the first scan", good.substr(0, FindMarker(good, 0xDA)), JERR_SOF_NO_SOS},
        {"zero width", WithSize(good, 0, 16), JERR_EMPTY_IMAGE},
        {"wider than a JPEG allows", WithSize(good, 65501, 16), JERR_IMAGE_TOO_BIG},
    };
    for (const Case& c : cases) {
        // The constructor alone has to fail; no pixels are asked for.
        const std::string message = GraphicError([&] { TJPEGImage jpeg(c.bytes); });
        if (c.code != 0)
            EXPECT_EQ(message, JpegError(c.code)) << c.name;
        else
            EXPECT_THAT(message, MatchesRegex("JPEG error #[0-9]+")) << c.name;
    }
}

TEST(JpegImage, HugeHeadersReportTheScaledSizeThatFitsTheLimit) {
    const std::string good = MakeJpeg(*MakeGradient(16, 16), JpegKind::Colour);
    struct Case {
        unsigned width, height;
        int shownWidth, shownHeight;
    };
    // 2^26 pixels fit; halves, quarters and eighths round up.
    const Case cases[] = {
        {8192, 8192, 8192, 8192},
        {8193, 8192, 4097, 4096},
        {16384, 16385, 4096, 4097},
        {65500, 65500, 8188, 8188},
    };
    for (const Case& c : cases) {
        // Only the header is used here: the scan data still belongs to a 16 x 16 picture, so
        // Bitmap() is not called. For the second case 8193 * 8192 is just over 2^26, and half of
        // it rounds up to 4097 x 4096. For the third even the half, 8192 x 8193, is over, so a
        // quarter is shown.
        const TJPEGImage jpeg(WithSize(good, c.width, c.height));
        EXPECT_EQ(jpeg.Width(), c.shownWidth) << c.width << "x" << c.height;
        EXPECT_EQ(jpeg.Height(), c.shownHeight) << c.width << "x" << c.height;
    }
}

// Each pixel the mean of the `factor` x `factor` block it stands for.
std::unique_ptr<TBitmap> Shrunk(const TBitmap& source, int factor) {
    // Rounds up, as the decoder's scaled sizes must: 67 x 45 at factor 2 gives 34 x 23, at factor
    // 8 it gives 9 x 6.
    const int width = (source.Width() + factor - 1) / factor;
    const int height = (source.Height() + factor - 1) / factor;
    auto shrunk = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The count is taken per block because blocks at the right and bottom edges are
            // clipped: at factor 2 the last column of a 67 wide source covers column 66 alone.
            unsigned sum[3] = {}, count = 0;
            for (int sy = y * factor; sy < std::min((y + 1) * factor, source.Height()); ++sy)
                for (int sx = x * factor; sx < std::min((x + 1) * factor, source.Width()); ++sx) {
                    const TColor c = BitmapPixel(source, sx, sy);
                    for (int i = 0; i < 3; ++i) sum[i] += c >> (8 * i) & 0xFF;
                    ++count;
                }
            TColor mean = 0;
            // Adding half the count rounds to nearest, and the division happens before the shift
            // into the channel's byte.
            for (int i = 0; i < 3; ++i) mean |= (sum[i] + count / 2) / count << (8 * i);
            SetBitmapPixel(*shrunk, x, y, mean);
        }
    return shrunk;
}

TEST(JpegImage, PicturesOverTheLimitDecodeAtTheLargestScaleThatFits) {
    const auto source = MakeGradient(67, 45);  // 3015 pixels
    const std::string bytes = MakeJpeg(*source, JpegKind::Colour);
    struct Case {
        std::uint64_t limit;
        int factor;  // 0: refused
    };
    // The limits come in pairs around each scaled pixel count: 67 * 45 = 3015, 34 * 23 = 782, 17 *
    // 12 = 204 and 9 * 6 = 54. A picture of exactly the limit fits; one pixel less forces the next
    // scale, and below 54 none is left.
    const Case cases[] = {{3015, 1}, {3014, 2}, {782, 2}, {781, 4},
                          {204, 4},  {203, 8},  {54, 8},  {53, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // Lives to the end of the loop body, so the constructor, the decode and DecodeJpeg all run
        // under the same limit.
        const TPictureLimitOverride limit(c.limit);
        if (c.factor == 0) {
            // The message gives the full size, not the smallest scaled one. The limit is written
            // out as 53, so a further refused case needs its own text.
            const std::string refused = "Picture too large: 67 x 45 pixels (limit 53)";
            EXPECT_EQ(GraphicError([&] { TJPEGImage jpeg(bytes); }), refused);
            EXPECT_EQ(GraphicError([&] { DecodeJpeg(bytes); }), refused);
            continue;
        }
        const TJPEGImage jpeg(bytes);
        const auto expected = Shrunk(*source, c.factor);
        EXPECT_EQ(jpeg.Width(), expected->Width());
        EXPECT_EQ(jpeg.Height(), expected->Height());
        ASSERT_EQ(jpeg.Bitmap().Width(), expected->Width());
        ASSERT_EQ(jpeg.Bitmap().Height(), expected->Height());
        EXPECT_LT(MeanChannelDifference(jpeg.Bitmap(), *expected), 3.0);
        EXPECT_EQ(DecodeJpeg(bytes)->Width(), expected->Width());
    }
}

TEST(JpegImage, ProgressiveHeaderClaimingMoreThanLibjpegMayKeepIsRefused) {
    // Progressive decoding keeps the coefficients of the whole picture at full size
    // (some 300 MB here), whatever the scale the pixels come out at; its ten scans are few
    // enough to be tried.
    const std::string good = MakeJpeg(*MakeGradient(16, 16), JpegKind::Progressive);
    // 100 million pixels are over the limit, so the width shown is the half, 5000. Ten scans of
    // them make 1.0e9, below the 1.2e9 that CheckJpegDecodeCost still accepts, so the error has to
    // come from libjpeg's memory limit.
    const TJPEGImage jpeg(WithSize(good, 10000, 10000));
    EXPECT_EQ(jpeg.Width(), 5000);
    EXPECT_EQ(GraphicError([&] { jpeg.Bitmap(); }), JpegError(JERR_NO_BACKING_STORE));
}

// Rows [first, last) of two bitmaps are equal.
bool SameRows(const TBitmap& a, const TBitmap& b, int first, int last) {
    // Compares just the three bytes of each pixel, not what may follow them in a row. The width is
    // taken from the first bitmap, so both must be equally wide and at least `last` rows high.
    for (int y = first; y < last; ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + 3 * a.Width(), b.ScanLine(y))) return false;
    return true;
}

TEST(JpegImage, MissingScanDataIsFilledInWithoutError) {
    const auto source = MakePhotoLike(64, 64, 3);
    for (JpegKind kind : {JpegKind::Colour, JpegKind::Progressive}) {
        const std::string whole = MakeJpeg(*source, kind);
        // One cut leaves only a few bytes of the first scan's data, the other half of the file.
        for (std::size_t length : {FindMarker(whole, 0xDA) + 20, whole.size() / 2}) {
            const TJPEGImage cut(whole.substr(0, length));
            EXPECT_EQ(GraphicError([&] { EXPECT_EQ(cut.Bitmap().Height(), 64); }), "") << length;
        }
    }
    // Sequential data decodes up to the cut; only what follows is made up (and the row
    // above it, which chroma upsampling blends with the next block row).
    const std::string whole = MakeJpeg(*source, JpegKind::Colour);
    const TJPEGImage wholeJpeg(whole);
    const TBitmap& full = wholeJpeg.Bitmap();
    const TJPEGImage half(whole.substr(0, whole.size() / 2));
    // Row 15 is the last of the first 16-row block row and may already be blended with made-up
    // data, so the comparison ends at row 14.
    EXPECT_TRUE(SameRows(half.Bitmap(), full, 0, 15));
    // Shows that the cut really removed picture data; otherwise the check above would prove
    // little.
    EXPECT_FALSE(SameRows(half.Bitmap(), full, 63, 64));
    // The end marker is the last two bytes; without it no pixel may change.
    const TJPEGImage noEndMarker(whole.substr(0, whole.size() - 2));
    EXPECT_TRUE(SameRows(noEndMarker.Bitmap(), full, 0, 64));
}

TEST(JpegImage, DamagedScanDataNeverCrashes) {
    const auto source = MakePhotoLike(48, 40, 11);
    for (JpegKind kind : {JpegKind::Colour, JpegKind::Progressive}) {
        const std::string whole = MakeJpeg(*source, kind);
        // Every seventh byte from the first scan header on is tried, which reaches headers, tables
        // and coded data while keeping the run short.
        for (std::size_t at = FindMarker(whole, 0xDA); at < whole.size(); at += 7) {
            std::string bytes = whole;
            // The mask is not zero, so the byte always changes; 0x5A even becomes 0xFF, the first
            // byte of a marker.
            bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
            // Whole, and at the 1/4 that covers 12 x 10.
            const std::string messages[] = {
                GraphicError([&] { EXPECT_EQ(TJPEGImage(bytes).Bitmap().Height(), 40); }),
                GraphicError([&] { EXPECT_EQ(DecodeJpegCovering(bytes, 12, 10)->Height(), 10); }),
            };
            // Both outcomes are accepted: a picture of the right height, or a failure that carries
            // a libjpeg code.
            for (const std::string& message : messages) {
                if (!message.empty()) {
                    EXPECT_THAT(message, MatchesRegex("JPEG error #[0-9]+"));
                }
            }
        }
    }
}

TEST(JpegImage, EndlessProgressiveScansAreRefused) {
    const std::string whole = MakeJpeg(*MakePhotoLike(32, 32, 5), JpegKind::Progressive);
    // The first scan (its header and data up to the next marker), repeated.
    const std::size_t first = FindMarker(whole, 0xDA);
    // Starts behind the scan's own marker. 0xFF followed by zero is a data byte, so the search
    // goes on until 0xFF has something else after it.
    std::size_t next = first + 2;
    while (!(whole[next] == '\xFF' && whole[next + 1] != '\0')) ++next;
    const std::string scan = whole.substr(first, next - first);
    const auto repeated = [&](int times) {
        // The prefix already holds the first scan, so `times` counts extra copies: 20 of them
        // added to the picture's ten scans make 30.
        std::string bytes = whole.substr(0, next);
        for (int i = 0; i < times; ++i) bytes += scan;
        return bytes + whole.substr(next);
    };
    EXPECT_EQ(GraphicError([&] { TJPEGImage(repeated(20)).Bitmap(); }), "");
    // 1010 scans of 32 x 32 are only about a million pixels, far below the cost budget, so it is
    // the number of scans that is refused here.
    EXPECT_EQ(GraphicError([&] { TJPEGImage(repeated(1000)).Bitmap(); }),
              JpegError(JERR_BAD_PROGRESSION));
}

TEST(JpegImage, NoBytesMakeAnEmptyPicture) {
    const TJPEGImage jpeg("");
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Bitmap().Width(), 0);
    TBitmap target(4, 4);
    // Drawing a picture without pixels must neither throw nor leave a mark.
    target.Canvas().StretchDraw({0, 0, 4, 4}, jpeg);
    EXPECT_EQ(BitmapPixel(target, 2, 2), clWhite);
}

TEST(JpegImage, CloneIsIndependentAndKeepsTheDecodedPixels) {
    const auto original = std::make_unique<TJPEGImage>(EncodeJpeg(*MakePhotoLike(30, 20, 2)));
    // One clone is taken before the original has decoded and one after, so both states of the kept
    // bitmap are copied.
    const auto undecoded = original->Clone();
    original->Bitmap();
    const auto decoded = original->Clone();
    const std::string bytes = original->Data();
    for (const auto* copy : {undecoded.get(), decoded.get()}) {
        // A cast to a reference throws if the clone has lost its type, which fails the test.
        const auto& jpeg = dynamic_cast<const TJPEGImage&>(*copy);
        EXPECT_EQ(jpeg.Data(), bytes);
        // Each clone must own its bitmap; sharing it would tie the copy to the original.
        EXPECT_NE(&jpeg.Bitmap(), &original->Bitmap());
        EXPECT_EQ(MaxChannelDifference(jpeg.Bitmap(), original->Bitmap()), 0);
        EXPECT_EQ(jpeg.ClassName(), "TJPEGImage");
    }
}

TEST(EncodeJpeg, WritesBaselineWithQuarterChromaAndHonoursQuality) {
    const auto source = MakePhotoLike(80, 60, 9);
    const std::string fine = EncodeJpeg(*source, 95);
    const std::string coarse = EncodeJpeg(*source, 40);
    EXPECT_LT(coarse.size(), fine.size() * 3 / 4);
    EXPECT_LT(MeanChannelDifference(TJPEGImage(fine).Bitmap(), *source), 4.0);

    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the program on an error, but `fine` has already been decoded
    // above.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this string, which therefore has to outlive `info`.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(fine.data()), fine.size());
    jpeg_read_header(&info, TRUE);
    EXPECT_EQ(info.progressive_mode, FALSE);
    EXPECT_EQ(info.jpeg_color_space, JCS_YCbCr);
    // Luma at 2 x 2 against chroma at 1 x 1 means one chroma sample for every four pixels.
    EXPECT_EQ(info.comp_info[0].h_samp_factor, 2);
    EXPECT_EQ(info.comp_info[0].v_samp_factor, 2);
    EXPECT_EQ(info.comp_info[1].h_samp_factor, 1);
    jpeg_destroy_decompress(&info);
}

// A progressive decode waits for the turn while someone holds it; a baseline one does not.
TEST(JpegImage, ProgressiveDecodesTakeTurns) {
    const auto source = MakePhotoLike(64, 48, 3);
    const std::string progressive = MakeJpeg(*source, JpegKind::Progressive);
    std::unique_lock<std::mutex> held = TakeProgressiveTurn();
    // An explicit async launch is needed: a deferred task would not start by itself, and wait_for
    // would report deferred instead of timeout.
    auto waiting = std::async(std::launch::async, [&] { return DecodeJpeg(progressive); });
    auto baseline = std::async(std::launch::async,
                               [&] { return DecodeJpeg(MakeJpeg(*source, JpegKind::Colour)); });
    // Keep these checks non-fatal. Leaving the test early would destroy the futures before `held`,
    // and their destructors would wait forever for a task that needs the lock.
    EXPECT_EQ(baseline.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // This decode was started first and has had the baseline's whole time as well, so still being
    // unfinished means that it waits.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Must come before get(), which would otherwise block on a task waiting for this thread.
    held.unlock();
    EXPECT_EQ(waiting.get()->Width(), 64);
}

TEST(BaselineJpeg, KeepsThePixelsAndMarkersOfAProgressivePicture) {
    const auto source = MakePhotoLike(50, 38, 4);
    for (JpegKind kind : {JpegKind::Progressive, JpegKind::Grey, JpegKind::Colour}) {
        // Gets a segment of ten bytes: marker, a length of 8 that counts itself and the six
        // letters, then the letters. The string is built with an explicit size because the length
        // holds a zero byte.
        std::string original = MakeJpeg(*source, kind);
        // A comment segment, as cameras and editors add them, right after the start marker.
        original.insert(2, std::string("\xFF\xFE\x00\x08Tolvex", 10));
        const std::string baseline = BaselineJpeg(original);
        EXPECT_EQ(JpegFrameMarker(original), kind == JpegKind::Progressive ? 0xC2 : 0xC0);
        EXPECT_EQ(JpegFrameMarker(baseline), 0xC0);
        EXPECT_NE(baseline.find("Tolvex"), std::string::npos);
        const auto before = DecodeJpeg(original);
        const auto after = DecodeJpeg(baseline);
        // No tolerance here, unlike a fresh encode: the rewritten file must give the same pixels
        // exactly.
        EXPECT_EQ(MaxChannelDifference(*before, *after), 0);
    }
    // A start marker followed directly by an end marker holds no picture to convert.
    EXPECT_EQ(GraphicError([] { BaselineJpeg("\xFF\xD8\xFF\xD9"); }), JpegError(JERR_NO_IMAGE));
}

TEST(EncodeJpeg, EmptyBitmapIsAnError) {
    EXPECT_THAT(GraphicError([] { EncodeJpeg(TBitmap(0, 0)); }),
                MatchesRegex("JPEG error #[0-9]+"));
}

}  // namespace
