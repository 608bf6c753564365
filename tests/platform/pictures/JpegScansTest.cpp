/*
 * Tests the marker walk that counts a JPEG's scans and the cost check on the scan count and
 * picture size. Hand-built marker strings pin down single rules of the walk. Real files, damaged
 * byte by byte, are then given both to CountJpegScans and to libjpeg itself, which LibjpegScans
 * drives. The last tests set the budget's edge and show that each decode function refuses a costly
 * file.
 */
#include "platform/pictures/JpegScans.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <gtest/gtest.h>

#include <csetjmp>
#include <vector>

#include "GraphicError.h"
#include "JpegFixtures.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/JpegImage.h"
#include "support/ScanJpeg.h"
#include "support/TestPictures.h"

namespace {

// Marker bytes put together by hand.
std::string Marker(int code) { return {'\xFF', static_cast<char>(code)}; }
// The length field is big-endian and counts its own two bytes but not the marker: a payload of 9
// bytes is stored as 00 0B.
std::string Segment(int code, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return Marker(code) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           payload;
}
const std::string kStart = Marker(0xD8), kEnd = Marker(0xD9);
// A grey frame of 640 x 480, and a scan header for its one component.
const std::string kFrame = Segment(0xC0, std::string("\x08\x01\xE0\x02\x80\x01\x01\x11\x00", 9));
// The explicit size is needed because the payload contains zero bytes, at which a plain literal
// would end.
const std::string kScan = Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));

TEST(CountJpegScans, WalksTheMarkersAsTheDecoderDoes) {
    const std::string head = kStart + kFrame;
    const std::string data = "\x12\x34\xFF\x00\x56";  // a stuffed zero is data
    // Bytes that look like scan headers inside a skipped segment do not count. The walk ends at
    // the end marker, at a second start marker, or at a segment longer than what is left, so scans
    // behind those are not counted either.
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t scans;
    } cases[] = {
        {"scans with data between them", head + kScan + data + kScan + data + kEnd, 2},
        {"restarts, TEM and fill bytes inside the data",
         head + kScan + "\x01\xFF\xD0\x02\xFF\x01\x03\xFF\xFF\xFF\xD7" + kEnd, 1},
        {"fill bytes before a scan", head + kScan + data + "\xFF\xFF" + kScan + kEnd, 2},
        {"scan headers inside a comment and application data",
         head + Segment(0xFE, kScan + kScan) + Segment(0xE1, kScan) + kScan + kEnd, 1},
        {"a segment whose length counts less than itself",
         head + std::string("\xFF\xFE\x00\x01", 4) + kScan + kEnd, 1},
        // libjpeg passes over it while resynchronising, to the scan after it.
        {"a marker without a length", head + std::string("\xFF\x02\x00\x20", 4) + kScan + kEnd, 1},
        {"scans after the end", head + kScan + kEnd + kScan + kScan, 1},
        {"scans after a second start", head + kScan + kStart + kScan + kScan, 1},
        {"no end marker", head + kScan + data + kScan, 2},
        {"a segment that runs past the end", head + kScan + Marker(0xE1) + "\xFF\xFF" + kScan, 1},
        {"a scan header cut short", head + kScan + Marker(0xDA), 1},
        {"nothing but the start", kStart, 0},
    };
    for (const auto& c : cases) {
        const TJpegScans found = CountJpegScans(c.bytes);
        EXPECT_EQ(found.Scans, c.scans) << c.what;
        // Only the bare start marker is two bytes long; every other case contains the frame.
        EXPECT_EQ(found.Width, c.bytes.size() > 2 ? 640u : 0u) << c.what;
        EXPECT_EQ(found.Height, c.bytes.size() > 2 ? 480u : 0u) << c.what;
    }
    // Without a start marker at the very beginning nothing is counted, even though a frame and a
    // scan follow.
    for (const std::string& other : {std::string("GIF89a"), std::string("\xFF"), std::string()}) {
        const TJpegScans found = CountJpegScans(other + kFrame + kScan);
        EXPECT_EQ(found.Scans, 0u);
        EXPECT_EQ(found.Width, 0u);
    }
}

// The scans libjpeg itself starts on `bytes` before it ends or fails.
int LibjpegScans(const std::string& bytes) {
    // `pub` has to stay the first member: libjpeg hands back a pointer to it, which the error
    // handler casts to the whole struct.
    struct Errors {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
    } errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.pub);
    // libjpeg does not expect this handler to return, and its default one ends the program; the
    // jump lets the test go on with the next damaged file.
    errors.pub.error_exit = [](j_common_ptr i) {
        std::longjmp(reinterpret_cast<Errors*>(i->err)->jump, 1);
    };
    // Damaged files cause many warnings, which would flood the output.
    errors.pub.emit_message = [](j_common_ptr, int) {};
    // Made before the jump target: a row of the widest picture, in four components.
    std::vector<JSAMPLE> row(4 * 65536);
    jpeg_create_decompress(&info);
    // An error jumps back here with 1, skips the decoding and goes on to the count and the
    // clean-up.
    if (setjmp(errors.jump) == 0) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        for (JSAMPROW out = row.data(); info.output_scanline < info.output_height;)
            jpeg_read_scanlines(&info, &out, 1);
        jpeg_finish_decompress(&info);  // reads on to the end
    }
    // Holds the scans started up to the failure, and 0 if libjpeg gave up before the first.
    const int scans = info.input_scan_number;
    jpeg_destroy_decompress(&info);
    return scans;
}

// The offset just past the frame header's size fields.
std::size_t CountFrameEnd(const std::string& jpeg) {
    // Baseline, progressive and arithmetic-coded progressive frames. The size fields end nine
    // bytes on: marker 2, length 2, precision 1, height 2, width 2.
    for (int code : {0xC0, 0xC2, 0xCA})
        if (const std::size_t at = FindMarker(jpeg, static_cast<std::uint8_t>(code));
            at != std::string::npos)
            return at + 9;
    ADD_FAILURE() << "no frame";
    // With the whole length as the frame's end the caller changes no byte and only tries cuts.
    return jpeg.size();
}

TEST(CountJpegScans, NeverCountsFewerScansThanLibjpegStarts) {
    const auto photo = MakePhotoLike(40, 32, 2);
    const std::string pictures[] = {EncodeJpeg(*photo), MakeJpeg(*photo, JpegKind::Progressive),
                                    MakeProgressiveJpeg(*photo, 0, 0), ManyScanJpeg(64, 48, 40, 3)};
    const std::uint64_t scans[] = {1, 10, 6, 40};  // libjpeg's own scripts: colour, grey
    for (std::size_t p = 0; p < std::size(pictures); ++p) {
        const std::string& whole = pictures[p];
        const TJpegScans found = CountJpegScans(whole);
        EXPECT_EQ(found.Scans, scans[p]);
        EXPECT_EQ(LibjpegScans(whole), static_cast<int>(scans[p]));
        EXPECT_EQ(found.Width, p == 3 ? 64u : 40u);
        // A baseline colour picture; progressive ones in colour, in grey, and of three.
        EXPECT_EQ(found.Progressive, p != 0) << p;
        EXPECT_EQ(found.Components, p == 2 ? 1u : 3u) << p;
        // Every byte behind the frame's size changed in turn (a larger size would only make
        // libjpeg slow), and cuts: whatever libjpeg makes of them.
        const std::size_t frame = CountFrameEnd(whole);
        // Starts at 2 to keep the start marker whole.
        for (std::size_t at = 2; at < whole.size(); ++at) {
            // 0xFF can begin a marker, 0xDA can turn one into a scan header, and the flipped byte
            // differs from the original in every case.
            for (const char with : {'\xFF', '\xDA', static_cast<char>(whole[at] ^ 0x5A)}) {
                // Leaves only the loop over replacement bytes; the cut below is still tried at
                // this offset.
                if (at < frame) break;
                std::string bytes = whole;
                bytes[at] = with;
                // Counting too many scans is allowed, but counting too few would let a file pass
                // the cost check with more work than was reckoned.
                ASSERT_GE(CountJpegScans(bytes).Scans,
                          static_cast<std::uint64_t>(LibjpegScans(bytes)))
                    << "picture " << p << ", byte " << at << " = " << int(std::uint8_t(with));
            }
            const std::string cut = whole.substr(0, at);
            ASSERT_GE(CountJpegScans(cut).Scans, static_cast<std::uint64_t>(LibjpegScans(cut)))
                << "picture " << p << " cut at " << at;
        }
    }
}

// The budget is 1.2e9 scans times pixels: 1000 * 1200 * 1000 meets it exactly and passes, and scan
// 1001 goes over. The three-scan photo needs only about 1.5e8, while 704 scans of 121 megapixels
// need 8.5e10, more than 32 bits hold.
TEST(CheckJpegDecodeCost, RefusesPicturesWhoseScansTimesPixelsPassTheBudget) {
    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"a 50-megapixel baseline photo of three scans", BaselineJpegHeader(8660, 5773, 3), ""},
        {"a 250-megapixel baseline photo", BaselineJpegHeader(20000, 12500), ""},
        {"1000 scans, exactly the budget", ManyScanJpeg(1200, 1000, 1000, 3), ""},
        {"one scan more", ManyScanJpeg(1200, 1000, 1001, 3),
         "too costly to decode: 1001 scans of 1200 x 1000"},
        {"704 scans of 121 megapixels", ManyScanJpeg(11000, 11000, 704),
         "too costly to decode: 704 scans of 11000 x 11000"},
        {"no frame", kStart + kScan + kScan + kEnd, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicError([&] { CheckJpegDecodeCost(c.bytes); }), c.error) << c.what;
}

TEST(CheckJpegDecodeCost, EveryDecodeIsRefusedBeforeItStarts) {
    const std::string costly = ManyScanJpeg(11000, 11000, 704);
    const std::string refused = "too costly to decode: 704 scans of 11000 x 11000";
    // The header alone is read as before.
    const TJPEGImage jpeg(costly);
    // 121 megapixels are over the pixel limit, so the header shows the half, 5500.
    EXPECT_EQ(jpeg.Width(), 5500);
    TBitmap target(100, 100);
    EXPECT_EQ(GraphicError([&] { jpeg.Bitmap(); }), refused);
    EXPECT_EQ(GraphicError([&] { DecodeJpeg(costly); }), refused);
    // A small target does not make the file cheaper: the cost is reckoned at full size.
    EXPECT_EQ(GraphicError([&] { DecodeJpegCovering(costly, 100, 100); }), refused);
    EXPECT_EQ(GraphicError([&] { DecodeJpegInto(costly, target, {0, 0, 100, 100}); }), refused);
    EXPECT_EQ(GraphicError([&] { BaselineJpeg(costly); }), refused);
}

}  // namespace
