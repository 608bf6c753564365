// tolvex-pack's picture work: formats, orientation, the size limit, folders and progress.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vips/vips8>

#include "PackFixture.h"
#include "content/ContentFile.h"
#include "content/SettingsRecord.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ScanJpeg.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;
using vips::VImage;

// libx265, which writes the HEIC sample, keeps an allocation to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265\n"; }

namespace {

// Top left, top right, bottom left, bottom right.
using Corners = std::array<TColor, 4>;
constexpr Corners kUpright = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};

std::unique_ptr<TBitmap> MakeQuadrants(int width, int height, const Corners& corners) {
    auto bitmap = MakeSolid(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetBitmapPixel(*bitmap, x, y, corners[(y >= height / 2) * 2 + (x >= width / 2)]);
    return bitmap;
}

// The corner colours of a picture, sampled in the middle of each quarter.
Corners CornersOf(const TBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    return {BitmapPixel(bitmap, w / 4, h / 4), BitmapPixel(bitmap, 3 * w / 4, h / 4),
            BitmapPixel(bitmap, w / 4, 3 * h / 4), BitmapPixel(bitmap, 3 * w / 4, 3 * h / 4)};
}

// Lossy formats shift flat colours a little; a wrong corner differs by 255 somewhere.
bool Near(TColor a, TColor b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 48)
            return false;
    return true;
}

::testing::AssertionResult SameCorners(const Corners& actual, const Corners& expected) {
    for (int i = 0; i < 4; ++i)
        if (!Near(actual[i], expected[i]))
            return ::testing::AssertionFailure() << "corner " << i << " is " << std::hex
                                                 << actual[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

VImage ToVips(const TBitmap& bitmap) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = BitmapPixel(bitmap, x, y);
            rgb.insert(rgb.end(),
                       {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                        static_cast<unsigned char>(c >> 16)});
        }
    return VImage(vips_image_new_from_memory_copy(rgb.data(), rgb.size(), bitmap.Width(),
                                                  bitmap.Height(), 3, VIPS_FORMAT_UCHAR));
}

std::string FromBlob(VipsBlob* blob) {
    std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

void AppendLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One IFD entry whose value fits in its four bytes or lies at `offset`.
void AppendEntry(std::string& out, int tag, int type, std::uint32_t count, std::uint32_t value) {
    AppendLE(out, tag, 2);
    AppendLE(out, type, 2);
    AppendLE(out, count, 4);
    AppendLE(out, value, 4);
}

// `jpeg` with an EXIF segment holding the TIFF-form tables `tiff`.
std::string WithApp1(const std::string& jpeg, const std::string& tiff) {
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The segment's length is big-endian and counts its own two bytes.
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>((payload.size() + 2) >> 8);
    segment += static_cast<char>((payload.size() + 2) & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

// A JPEG with an APP1 segment assembled from the EXIF tables: the first IFD holds the
// orientation tag (0x0112, SHORT) and, when `taken` is given, the pointer (0x8769) to an
// Exif IFD with the date taken (0x9003, ASCII "YYYY:MM:DD HH:MM:SS").
std::string WithExif(const std::string& jpeg, int orientation, const std::string& taken = "") {
    std::string tiff("II*\0\x08\0\0\0", 8);
    const int entries = taken.empty() ? 1 : 2;
    const std::uint32_t exifIfd = 8 + 2 + 12 * entries + 4;
    AppendLE(tiff, entries, 2);
    AppendEntry(tiff, 0x0112, 3, 1, orientation);
    if (!taken.empty()) AppendEntry(tiff, 0x8769, 4, 1, exifIfd);
    AppendLE(tiff, 0, 4);
    if (!taken.empty()) {
        AppendLE(tiff, 1, 2);
        AppendEntry(tiff, 0x9003, 2, 20, exifIfd + 2 + 12 + 4);
        AppendLE(tiff, 0, 4);
        tiff += taken;
        tiff += '\0';
    }
    return WithApp1(jpeg, tiff);
}

class PackPicturesTest : public PackToolTest {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("test_tools"), 0); }

    // Every picture of a saver file as the saver reads it: through its content reader.
    std::vector<std::unique_ptr<TImage>> StoredPictures(const std::string& saver) {
        TContentFile file(Path(saver));
        const auto settings = file.ReadSettings();
        std::vector<std::unique_ptr<TImage>> images;
        for (int i = 0; i < settings->PicCount(); ++i)
            images.push_back(file.ReadImageAt(settings->GetPicOffset(i)));
        return images;
    }
    static const TBitmap& Pixels(const TImage& image) {
        if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(image.Picture.Graphic()))
            return jpeg->Bitmap();
        return dynamic_cast<const TBitmap&>(*image.Picture.Graphic());
    }
    static std::string StoredBytes(const TImage& image) {
        if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(image.Picture.Graphic()))
            return jpeg->Data();
        return "(not a JPEG)";
    }
};

TEST_F(PackPicturesTest, EveryCommonFormatIsStoredAsTheSaverReadsIt) {
    const auto upright = MakeQuadrants(40, 30, kUpright);
    const VImage image = ToVips(*upright);
    // An animated GIF: the first frame is the picture, the second a solid colour.
    VImage frames = VImage::arrayjoin({image, ToVips(*MakeSolid(40, 30, 0xFF00FF))},
                                      VImage::option()->set("across", 1));
    frames.set("page-height", 30);
    const struct {
        std::string name;
        std::string bytes;
        std::string graphic;
    } cases[] = {
        {"a.jpg", EncodeJpeg(*upright), "TJPEGImage"},
        {"b.png", FromBlob(image.pngsave_buffer()), "TJPEGImage"},
        {"c.webp", FromBlob(image.webpsave_buffer(VImage::option()->set("lossless", true))),
         "TJPEGImage"},
        {"d.heic",
         FromBlob(image.heifsave_buffer(
             VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC))),
         "TJPEGImage"},
        {"e.tif", FromBlob(image.tiffsave_buffer()), "TJPEGImage"},
        {"f.gif", FromBlob(frames.gifsave_buffer()), "TJPEGImage"},
        {"g.bmp", EncodeBmp(*upright), "TBitmap"},
        // An alpha band (opaque here) and 16-bit samples, which JPEG cannot hold.
        {"h.png", FromBlob(image.bandjoin_const({255}).pngsave_buffer()), "TJPEGImage"},
        {"i.png",
         FromBlob((image.cast(VIPS_FORMAT_USHORT) * 257)
                      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
                      .pngsave_buffer()),
         "TJPEGImage"},
    };
    std::string args = "build -o " + Path("show");
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        args += " --picture " + Path(c.name);
    }
    const ToolRun run = Pack(args);
    ASSERT_EQ(run.status, 0) << run.err;

    const auto stored = StoredPictures("show");
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(stored[i]->Picture.Graphic()->ClassName(), cases[i].graphic);
        const TBitmap& pixels = Pixels(*stored[i]);
        EXPECT_EQ(pixels.Width(), 40);
        EXPECT_EQ(pixels.Height(), 30);
        EXPECT_TRUE(SameCorners(CornersOf(pixels), kUpright));
    }
    // A JPEG that needs no change is kept byte for byte, and so is a bitmap.
    EXPECT_EQ(StoredBytes(*stored[0]), cases[0].bytes);
    const auto saver = ReadFile(Path("show"));
    EXPECT_NE(saver.find(cases[6].bytes), std::string::npos);
}

// For each orientation, which stored corner the upright picture shows at top left, top
// right, bottom left and bottom right, by the EXIF definition of the tag.
constexpr std::array<std::array<int, 4>, 9> kShownFrom = {{
    {},
    {0, 1, 2, 3},  // 1: as stored
    {1, 0, 3, 2},  // 2: mirrored left to right
    {3, 2, 1, 0},  // 3: turned half round
    {2, 3, 0, 1},  // 4: mirrored top to bottom
    {0, 2, 1, 3},  // 5: mirrored along the falling diagonal
    {2, 0, 3, 1},  // 6: turned a quarter clockwise to show
    {3, 1, 2, 0},  // 7: mirrored along the rising diagonal
    {1, 3, 0, 2},  // 8: turned a quarter anticlockwise to show
}};

TEST_F(PackPicturesTest, EachOrientationGivesTheUprightPicture) {
    std::string args;
    std::vector<std::string> files;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        Corners stored{};
        for (int corner = 0; corner < 4; ++corner)
            stored[kShownFrom[orientation][corner]] = kUpright[corner];
        // Upright the picture is 48 x 32; the camera stored 5 to 8 on their side.
        const bool side = orientation >= 5;
        const std::string name = "orientation" + std::to_string(orientation) + ".jpg";
        files.push_back(WithExif(EncodeJpeg(*MakeQuadrants(side ? 32 : 48, side ? 48 : 32, stored)),
                                 orientation));
        Write(name, files.back());
        args += " --picture " + Path(name);
    }
    ASSERT_EQ(Pack("build -o " + Path("show") + args).status, 0);
    ASSERT_EQ(Pack("build --keep-orientation -o " + Path("kept") + args).status, 0);

    const auto upright = StoredPictures("show");
    const auto kept = StoredPictures("kept");
    ASSERT_EQ(upright.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("orientation " + std::to_string(i + 1));
        const TBitmap& pixels = Pixels(*upright[i]);
        EXPECT_EQ(pixels.Width(), 48);
        EXPECT_EQ(pixels.Height(), 32);
        EXPECT_TRUE(SameCorners(CornersOf(pixels), kUpright));
        // Turned pictures carry no tag that could turn them again.
        if (i > 0) {
            EXPECT_EQ(StoredBytes(*upright[i]).find("Exif"), std::string::npos);
        }
        EXPECT_EQ(StoredBytes(*kept[i]), files[i]);
    }
    EXPECT_EQ(StoredBytes(*upright[0]), files[0]);
}

// A photo is turned whole: read a few rows at a time, a turned one ran out of rows.
TEST_F(PackPicturesTest, PhotoSizedPicturesAreTurnedUprightToo) {
    for (const int orientation : {3, 6, 8}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        Corners stored{};
        for (int corner = 0; corner < 4; ++corner)
            stored[kShownFrom[orientation][corner]] = kUpright[corner];
        const bool side = orientation >= 5;
        Write("photo.jpg",
              WithExif(EncodeJpeg(*MakeQuadrants(side ? 1200 : 1800, side ? 1800 : 1200, stored)),
                       orientation));
        const ToolRun run = Pack("build -o " + Path("show") + " --picture " + Path("photo.jpg"));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto upright = StoredPictures("show");
        ASSERT_EQ(upright.size(), 1u) << run.err;
        const TBitmap& pixels = Pixels(*upright[0]);
        EXPECT_EQ(pixels.Width(), 1800);
        EXPECT_EQ(pixels.Height(), 1200);
        EXPECT_TRUE(SameCorners(CornersOf(pixels), kUpright));
    }
}

TEST_F(PackPicturesTest, MaxSizeShrinksLargerPicturesKeepingTheirProportions) {
    const struct {
        int width, height;
        int orientation;
        std::string limit;
        int expectWidth, expectHeight;
    } cases[] = {
        {400, 300, 1, "200x200", 200, 150},  // the width decides
        {300, 400, 1, "200x200", 150, 200},  // the height decides
        {400, 100, 1, "1000x50", 200, 50},   // far from square
        {120, 90, 1, "200x200", 120, 90},    // smaller: untouched
        {200, 200, 1, "200x200", 200, 200},  // exactly the limit: untouched
        {400, 300, 6, "200x300", 200, 267},  // upright it is 300 x 400
        {400, 300, 6, "400x300", 225, 300}, {80, 60, 1, "1920X1080", 80, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + c.limit);
        const std::string jpeg = EncodeJpeg(*MakeQuadrants(c.width, c.height, kUpright));
        Write("in.jpg", c.orientation == 1 ? jpeg : WithExif(jpeg, c.orientation));
        const ToolRun run = Pack("build -o " + Path("show") + " --max-size " + c.limit +
                                 " --picture " + Path("in.jpg"));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto stored = StoredPictures("show");
        const TBitmap& pixels = Pixels(*stored[0]);
        EXPECT_NEAR(pixels.Width(), c.expectWidth, 1);
        EXPECT_NEAR(pixels.Height(), c.expectHeight, 1);
        // Untouched pictures keep their bytes; shrunk ones their corners.
        if (c.expectWidth == c.width && c.orientation == 1) {
            EXPECT_EQ(StoredBytes(*stored[0]), jpeg);
        }
        if (c.orientation == 1) {
            EXPECT_TRUE(SameCorners(CornersOf(pixels), kUpright));
        }
    }

    Write("in.jpg", EncodeJpeg(*MakeQuadrants(40, 30, kUpright)));
    for (const std::string bad : {"0x100", "100", "x100", "100x", "axb", "100x-5", "100x100x3"}) {
        const ToolRun run = Pack("build -o " + Path("show2") + " --max-size " + bad +
                                 " --picture " + Path("in.jpg"));
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.err.find("--max-size " + bad + ": expected"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("show2")));
    }
}

// With --max-size the saver decodes every picture a few rows at a time: progressive ones are
// stored sequential, shrunk or not (the unshrunk ones with their very pixels). Without it a
// JPEG is stored as it came.
TEST_F(PackPicturesTest, MaxSizeStoresSequentialJpegs) {
    const auto interlaced = [](const TBitmap& picture) {
        const std::string jpeg = EncodeJpeg(picture);
        VipsBlob* blob = VImage::new_from_buffer(jpeg, "").jpegsave_buffer(
            VImage::option()->set("interlace", true));
        std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    };
    const std::string large = interlaced(*MakePhotoLike(400, 300, 2));
    const std::string small = interlaced(*MakePhotoLike(120, 90, 3));
    ASSERT_EQ(JpegFrameMarker(large), 0xC2);
    ASSERT_EQ(JpegFrameMarker(small), 0xC2);
    Write("large.jpg", large);
    Write("small.jpg", small);
    const std::string pictures =
        " --picture " + Path("large.jpg") + " --picture " + Path("small.jpg");

    ASSERT_EQ(Pack("build -o " + Path("fitted") + " --max-size 200x200" + pictures).status, 0);
    const auto fitted = StoredPictures("fitted");
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(JpegFrameMarker(StoredBytes(*fitted[0])), 0xC0);
    EXPECT_EQ(JpegFrameMarker(StoredBytes(*fitted[1])), 0xC0);
    EXPECT_EQ(Pixels(*fitted[0]).Width(), 200);
    EXPECT_EQ(MaxChannelDifference(Pixels(*fitted[1]), *DecodeJpeg(small)), 0);

    ASSERT_EQ(Pack("build -o " + Path("as-is") + pictures).status, 0);
    const auto asIs = StoredPictures("as-is");
    EXPECT_EQ(StoredBytes(*asIs[0]), large);
    EXPECT_EQ(StoredBytes(*asIs[1]), small);
}

TEST_F(PackPicturesTest, FoldersGoInNaturalOrderOrByDate) {
    fs::create_directory(Path("photos"));
    const std::string png = FromBlob(ToVips(*MakeSolid(8, 8, 0x808080)).pngsave_buffer());
    // Written in an order that is neither the natural one nor the dates'.
    const char* names[] = {"img10.png",  "IMG2.jpg", "img1.png",
                           "img02b.png", "a.png",    "img100.png"};
    const int ageHours[] = {5, 1, 3, 6, 2, 4};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string name = std::string("photos/") + names[i];
        Write(name,
              std::string(names[i]).ends_with(".jpg") ? EncodeJpeg(*MakeSolid(8, 8, 0)) : png);
        fs::last_write_time(Path(name),
                            fs::file_time_type::clock::now() - std::chrono::hours(ageHours[i]));
    }
    // Not pictures by name, or hidden: left out without a word.
    Write("photos/notes.txt", "text");
    Write("photos/.hidden.png", png);
    fs::create_directory(Path("photos/sub.png"));

    ToolRun run = Pack("build -o " + Path("show") + " --pictures " + Path("photos"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"],
              "a.png,img1.png,IMG2.jpg,img02b.png,img10.png,img100.png");

    run = Pack("build -o " + Path("show") + " --sort date --pictures " + Path("photos"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"],
              "img02b.png,img10.png,img100.png,img1.png,a.png,IMG2.jpg");

    // The camera's date taken counts before the file's time.
    fs::create_directory(Path("camera"));
    const std::pair<const char*, const char*> shots[] = {
        {"new.jpg", "2024:06:01 09:00:00"}, {"old.jpg", "2019:01:31 23:59:59"}, {"mid.jpg", ""}};
    for (const auto& [name, taken] : shots) {
        Write(std::string("camera/") + name, WithExif(EncodeJpeg(*MakeSolid(8, 8, 0)), 1, taken));
        fs::last_write_time(Path(std::string("camera/") + name),
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    fs::last_write_time(Path("camera/mid.jpg"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 3));
    run = Pack("build -o " + Path("show") + " --sort date --pictures " + Path("camera"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"], "old.jpg,mid.jpg,new.jpg");

    // Single pictures come first; an unreadable picture in a folder is named and left out,
    // or fails the build with --strict.
    Write("photos/broken.jpg", "not a picture");
    run = Pack("build -o " + Path("show") + " --picture " + Path("photos/img1.png") +
               " --pictures " + Path("photos"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tolvex-pack: skipped " + Path("photos/broken.jpg") +
                           ": not a valid picture (not a picture format tolvex-pack reads)\n");
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"],
              "img1.png,a.png,img1.png,IMG2.jpg,img02b.png,img10.png,img100.png");
    fs::remove(Path("show"));
    run = Pack("build -o " + Path("show") + " --strict --pictures " + Path("photos"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.jpg: not a valid picture"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("show")));
}

TEST_F(PackPicturesTest, ProgressShowsOnATerminalOnly) {
    std::string args = "build -o " + Path("show");
    for (const std::string name : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
        Write(name, EncodeJpeg(*MakeSolid(8, 8, 0)));
        args += " --picture " + Path(name);
    }
    ToolRun run = Pack(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // script(1) gives the tool a terminal and copies what it writes there.
    run = Pack("", "script -qec \"" + std::string(TOLVEX_BIN_DIR) + "/tolvex-pack " + args +
                       "\" /dev/null >" + Path("terminal.txt") + " #");
    const std::string terminal = ReadFile(Path("terminal.txt"));
    EXPECT_NE(terminal.find("\r[------------------------] 0/3 p1.jpg"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("] 2/3 p3.jpg  0:00 left"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[################--------] 2/3"), std::string::npos) << terminal;
}

TEST_F(PackPicturesTest, SubfoldersFollowInOrderWithRecursive) {
    const std::string jpeg = EncodeJpeg(*MakeSolid(8, 8, 0));
    for (const char* name : {"trip/b.jpg", "trip/day10/x.jpg", "trip/day2/z.jpg",
                             "trip/day2/late/y.jpg", "trip/a.jpg", "only-sub/inner/p.jpg"}) {
        fs::create_directories(fs::path(Path(name)).parent_path());
        Write(name, jpeg);
    }
    ToolRun run = Pack("build -o " + Path("show") + " --recursive --pictures " + Path("trip"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"],
              "a.jpg,b.jpg,z.jpg,y.jpg,x.jpg");

    // Without --recursive the folder's own pictures only; none there is said so, with the way
    // to the subfolders.
    run = Pack("build -o " + Path("show") + " --pictures " + Path("trip"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"], "a.jpg,b.jpg");
    run = Pack("build -o " + Path("show2") + " --pictures " + Path("only-sub"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tolvex-pack: no pictures in " + Path("only-sub") +
                           " (only in its subfolders: --recursive reads them)\n");
}

// A JPEG cut short decodes with grey below the cut; it must not go into a show.
TEST_F(PackPicturesTest, APictureCutShortIsNamedAndSkippedOrFailsWithStrict) {
    fs::create_directory(Path("photos"));
    const std::string whole = EncodeJpeg(*MakePhotoLike(320, 240, 7));
    const std::string cut = whole.substr(0, whole.size() * 2 / 3);
    const std::string png = FromBlob(ToVips(*MakePhotoLike(64, 48, 3)).pngsave_buffer());
    Write("photos/1.jpg", whole);
    Write("photos/2.jpg", cut);
    Write("photos/3.png", png.substr(0, png.size() * 2 / 3));
    Write("photos/4.jpg", whole);
    for (const std::string limit : {"", " --max-size 100x100"}) {
        SCOPED_TRACE(limit);
        ToolRun run = Pack("build -o " + Path("show") + limit + " --pictures " + Path("photos"));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(
            run.err.find("tolvex-pack: skipped " + Path("photos/2.jpg") + ": not a valid picture"),
            std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("tolvex-pack: skipped " + Path("photos/3.png")), std::string::npos)
            << run.err;
        EXPECT_EQ(Inspect("show")["Settings"]["PicFileNamesCommaList"], "1.jpg,4.jpg");
        EXPECT_NE(run.out.find("2 pictures (2 skipped)"), std::string::npos) << run.out;

        fs::remove(Path("show"));
        run = Pack("build -o " + Path("show") + limit + " --picture " + Path("photos/2.jpg"));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(Path("photos/2.jpg") + ": not a valid picture"), std::string::npos)
            << run.err;
        run = Pack("build -o " + Path("show") + limit + " --strict --pictures " + Path("photos"));
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(Path("show")));
    }
}

TEST_F(PackPicturesTest, AJpegTooCostlyToDecodeIsRefusedBeforeItIsRead) {
    // 7 KB of scan headers, each a pass over 121 megapixels: some 40 s of decoding.
    Write("costly.jpg", ManyScanJpeg(11000, 11000, 704));
    const std::string refused =
        Path("costly.jpg") +
        ": not a valid picture (too costly to decode: 704 scans of 11000 x 11000)";
    // As many scans as a picture of its size may have.
    const std::string bearable = ManyScanJpeg(1200, 1000, 1000, 3);
    Write("bearable.jpg", bearable);
    fs::create_directory(Path("photos"));
    fs::copy(Path("costly.jpg"), Path("photos/1.jpg"));
    fs::copy(Path("sunset.jpg"), Path("photos/2.jpg"));
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--picture " + Path("costly.jpg"), 1, refused},
        {"--picture " + Path("costly.jpg") + " --max-size 640x480", 1, refused},
        {"--picture " + Path("sunset.jpg") + " --logo " + Path("costly.jpg"), 1, refused},
        {"--pictures " + Path("photos"), 0,
         "tolvex-pack: skipped " + Path("photos/1.jpg") +
             ": not a valid picture (too costly to decode: 704 scans of 11000 x 11000)"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Pack("build -o " + Path("show") + " " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(fs::exists(Path("show")), c.status == 0) << c.args;
        fs::remove(Path("show"));
    }
    ASSERT_EQ(Pack("build -o " + Path("show") + " --picture " + Path("bearable.jpg")).status, 0);
    EXPECT_EQ(StoredBytes(*StoredPictures("show").at(0)), bearable);
}

// A JPEG whose EXIF resolution unit libvips does not know: it warns on every read.
std::string WithUnknownResolutionUnit(const std::string& jpeg) {
    std::string tiff("II*\0\x08\0\0\0", 8);
    const std::uint32_t rational = 8 + 2 + 3 * 12 + 4;
    AppendLE(tiff, 3, 2);
    AppendEntry(tiff, 0x011A, 5, 1, rational);
    AppendEntry(tiff, 0x011B, 5, 1, rational + 8);
    AppendEntry(tiff, 0x0128, 3, 1, 5);
    AppendLE(tiff, 0, 4);
    for (int i = 0; i < 2; ++i) AppendLE(tiff, 72, 4), AppendLE(tiff, 1, 4);
    return WithApp1(jpeg, tiff);
}

TEST_F(PackPicturesTest, ReaderWarningsNameTheirFileOnceOrAllWithVerbose) {
    const std::string odd = WithUnknownResolutionUnit(EncodeJpeg(*MakeSolid(64, 48, 0)));
    Write("odd1.jpg", odd);
    Write("odd2.jpg", odd);
    const std::string args = "build -o " + Path("show") + " --max-size 32x32 --picture " +
                             Path("odd1.jpg") + " --picture " + Path("odd2.jpg");
    const std::string warning = "warning: unknown EXIF resolution unit";
    ToolRun run = Pack(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Once, naming whichever of the two was read first (they are read at the same time).
    EXPECT_TRUE(run.err == "tolvex-pack: " + Path("odd1.jpg") + ": " + warning + "\n" ||
                run.err == "tolvex-pack: " + Path("odd2.jpg") + ": " + warning + "\n")
        << run.err;
    run = Pack(args + " --verbose");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(Path("odd2.jpg") + ": warning: unknown EXIF resolution unit"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("VIPS-WARNING"), std::string::npos) << run.err;
}

// Transparent parts lie on the show's background; a logo keeps them as its key colour.
TEST_F(PackPicturesTest, TransparentPicturesLieOnTheBackgroundAndLogosKeepTheirHoles) {
    // Left half opaque orange (red 255, green 128, blue 0), right half fully transparent.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            rgba.insert(rgba.end(), {255, 128, 0, static_cast<unsigned char>(x < 24 ? 255 : 0)});
    const VImage image(
        vips_image_new_from_memory_copy(rgba.data(), rgba.size(), 48, 32, 4, VIPS_FORMAT_UCHAR));
    Write("clear.png", FromBlob(image.pngsave_buffer()));

    const struct {
        std::string options;
        TColor under;  // as the record stores colours, blue in the high byte
    } cases[] = {
        {"", 0x000000},
        {" --background '#336699'", 0x996633},
        {" --set Background=clYellow", 0x00FFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun run = Pack("build -o " + Path("show") + c.options + " --picture " +
                                 Path("clear.png") + " --logo " + Path("clear.png"));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto stored = StoredPictures("show");  // the pixels live as long as the images
        const TBitmap& picture = Pixels(*stored[0]);
        for (const int x : {2, 20}) {
            EXPECT_TRUE(Near(BitmapPixel(picture, x, 16), 0x0080FF)) << x;
        }
        for (const int x : {28, 46}) {
            EXPECT_TRUE(Near(BitmapPixel(picture, x, 16), c.under)) << x;
        }

        // The logo: a bitmap, every pixel exact, the holes and the bottom-left corner in a
        // colour of their own.
        TContentFile file(Path("show"));
        const auto settings = file.ReadSettings();
        EXPECT_TRUE(settings->LogoTransprent);
        const auto logo = file.ReadImageAt(settings->LogoFilePosition);
        const auto& bitmap = dynamic_cast<const TBitmap&>(*logo->Picture.Graphic());
        ASSERT_EQ(bitmap.Width(), 48);
        ASSERT_EQ(bitmap.Height(), 32);
        const TColor key = BitmapPixel(bitmap, 0, 31);
        EXPECT_NE(key, 0x0080FFu);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                const TColor expected = x < 24 && !(x == 0 && y == 31) ? 0x0080FF : key;
                ASSERT_EQ(BitmapPixel(bitmap, x, y), expected) << x << "," << y;
            }
    }
}

}  // namespace
