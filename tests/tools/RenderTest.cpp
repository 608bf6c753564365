/*
 * Runs the built tolvex-render program as a separate process and compares the images it writes,
 * pixel by pixel, with frames rendered inside the test from the same two pictures. The fixture
 * puts the input files in a directory of its own, passes the arguments through the shell and hands
 * back the exit status with the text from standard error. Since some styles draw at random, an
 * expected frame is rendered right after seeding the generator. The tests go from single frames to
 * whole sequences, the sheet of all styles, the style list, oversized input and refused requests.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pictures/ImageFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Random.h"
#include "support/FramePictures.h"

namespace fs = std::filesystem;

namespace {

// The sides differ, so a mix-up of width and height would show.
constexpr int W = 40, H = 30;

class RenderTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("tolvex-render-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that was cut short may have left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // One input is PNG and the other BMP, so each ordinary run reads both formats.
        SaveImageFile(Path("old.png"), *old_);
        SaveImageFile(Path("new.bmp"), *new_);
        // One row shorter than the others, for the request that must fail over unequal sizes.
        SaveImageFile(Path("small.png"), *TaggedPicture(W, H - 1, NewTag));
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the tool runs.
        std::ofstream(Path("text.png")) << "not a picture";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    struct Run {
        int status;
        std::string err;
    };
    // Builds one shell command. `env` stands in front of the program as NAME=value and so holds
    // for that run alone. Arguments are not quoted, so paths must be free of spaces and shell
    // characters. Standard output is dropped, and stderr.txt is overwritten by each run, so `err`
    // belongs to the latest one.
    Run Render(const std::string& args, const std::string& env = "") const {
        const std::string err = Path("stderr.txt");
        const std::string command = env + " " + std::string(TOLVEX_BIN_DIR) + "/tolvex-render " +
                                    args + " >/dev/null 2>" + err;
        const int status = std::system(command.c_str());
        std::ifstream in(err);
        // std::system gives a wait status, not the exit code; on Linux an exit code of 1 arrives
        // as 256, and WEXITSTATUS takes it out again.
        return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
    }

    // The frame as rendered here, with the generator seeded as the tool seeds it.
    std::unique_ptr<TBitmap> Expected(int style, int progress, int step, std::uint32_t seed) const {
        // The generator is shared by the whole process, so it must be seeded directly before the
        // rendering; otherwise the frame would depend on what was drawn earlier.
        SetRandSeed(seed);
        return std::move(RenderFrameOf(*old_, *new_, style, progress, step).Screen);
    }

    std::unique_ptr<TBitmap> old_ = TaggedPicture(W, H, OldTag);
    std::unique_ptr<TBitmap> new_ = TaggedPicture(W, H, NewTag);
    fs::path dir_;
};

TEST_F(RenderTool, OneFrameIsTheRenderersFrame) {
    // The numbers repeat what `args` asks for, with the tool's defaults filled in: step 4 and seed
    // 0 where none is given.
    struct Case {
        std::string args;
        int style, progress, step;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"--style 5 --progress 33", 5, 33, 4, 0},
        {"--style 14 --progress 40 --step 9", 14, 40, 9, 0},
        {"--style 127 --progress 60 --seed 77", 127, 60, 4, 77},  // random squares
        {"--style 0 --progress 10", 0, 10, 4, 0},                 // a cut: the new picture
        {"--style 200 --progress 50", 200, 50, 4, 0},             // no style: the old one
    };
    for (const Case& c : cases)
        for (const std::string out : {"frame.png", "frame.bmp"}) {
            const Run run =
                Render(c.args + " " + Path("old.png") + " " + Path("new.bmp") + " " + Path(out));
            ASSERT_EQ(run.status, 0) << c.args << ": " << run.err;
            const auto got = LoadImageFile(Path(out));
            // FirstDifference gives an empty text for equal pictures, and otherwise its text
            // appears in the failure message.
            EXPECT_EQ(FirstDifference(*got, *Expected(c.style, c.progress, c.step, c.seed)), "")
                << c.args << " to " << out;
        }
}

// A level named in TOLVEX_SIMD draws the same frame; an unknown name is reported and ignored.
TEST_F(RenderTool, VectorLevelFromTheEnvironment) {
    const std::string args = "--style 118 --progress 40 " + Path("old.png") + " " +
                             Path("new.bmp") + " " + Path("frame.png");
    for (const std::string level : {"portable", "avx2", "avx512", "sse9"}) {
        const Run run = Render(args, "TOLVEX_SIMD=" + level);
        // The unknown level must not make the run fail either.
        ASSERT_EQ(run.status, 0) << level << ": " << run.err;
        // Compares two truth values, so the message must appear for sse9 and must be absent for
        // the three known levels.
        EXPECT_EQ(run.err.find("TOLVEX_SIMD=sse9 is not a level") != std::string::npos,
                  level == "sse9")
            << run.err;
        // The expected frame is rendered in this process, where TOLVEX_SIMD is not set by the
        // test. Each level therefore has to agree with it to the last pixel.
        EXPECT_EQ(FirstDifference(*LoadImageFile(Path("frame.png")), *Expected(118, 40, 4, 0)), "")
            << level;
    }
}

TEST_F(RenderTool, FramesAreTheWholeTransition) {
    const Run run = Render("--frames " + Path("frames") + " --style 57 --step 30 " +
                           Path("old.png") + " " + Path("new.bmp"));
    ASSERT_EQ(run.status, 0) << run.err;
    // Progress 0, 30, 60, 90, 100.
    const int progresses[] = {0, 30, 60, 90, 100};
    for (int i = 0; i < 5; ++i) {
        char name[32];
        // File numbers begin at 000 and have three digits.
        std::snprintf(name, sizeof name, "frames/frame-%03d.png", i);
        ASSERT_TRUE(fs::exists(Path(name))) << name;
        EXPECT_EQ(FirstDifference(*LoadImageFile(Path(name)), *Expected(57, progresses[i], 30, 0)),
                  "")
            << name;
    }
    // A sixth file would mean that the end was rendered twice or passed.
    EXPECT_FALSE(fs::exists(Path("frames/frame-005.png")));
}

TEST_F(RenderTool, SheetHasATileForEveryStyle) {
    const Run run = Render("--sheet " + Path("sheet.png") + " --progress 25 --size 40x30 " +
                           Path("old.png") + " " + Path("new.bmp"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto sheet = LoadImageFile(Path("sheet.png"));
    // Twelve tiles a row with 6-pixel gaps; each label strip holds the number (5 dots of 1
    // pixel) and the name in a line of text, with gaps.
    const int pitchX = W + 6, pitchY = (sheet->Height() - 6) / 11;
    ASSERT_EQ(sheet->Width(), 6 + 12 * pitchX);
    // Fails if the division above left a remainder, that is, if the rows are not equally high.
    ASSERT_EQ(sheet->Height(), 6 + 11 * pitchY);
    // The least a row can need: picture 30, number 5, name 12 and gaps 8, so 55 pixels.
    ASSERT_GE(pitchY, H + 5 + 12 + 8);
    // The name's line: light pixels across more of a tile for a long name than for a short one.
    const auto nameWidth = [&](int style) {
        // Style 1 is the first tile, hence the minus one. Style 60 gives 59: column 11, row 4, so
        // left is 6 + 11 * 46 = 512.
        const int left = 6 + (style - 1) % 12 * pitchX, top = 6 + (style - 1) / 12 * pitchY;
        // Starting values for an empty search: with no light pixel the width comes out as -1 - 40
        // + 1 = -40, and the checks below fail.
        int first = W, last = -1;
        // Starts below the picture and the number with their gaps, and stops before the 6-pixel
        // gap above the next row, so neither can be taken for the name.
        for (int y = top + H + 3 + 5 + 3; y < top + pitchY - 6; ++y)
            for (int x = 0; x < W; ++x)
                if ((PixelOf(*sheet, left + x, y) & 0xFF) > 0x80) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first + 1;
    };
    EXPECT_GT(nameWidth(118), 6);                   // "fade"
    EXPECT_GT(nameWidth(60), nameWidth(118) + 10);  // "bars-interlaced-rows-right", cut to the tile
    // Chosen for the places where the layout could slip: the first tile, both sides of the first
    // row's end, the end of a later row, and the last tile.
    for (int style : {1, 12, 13, 60, 119, 127}) {
        const int left = 6 + (style - 1) % 12 * pitchX, top = 6 + (style - 1) / 12 * pitchY;
        // Style 127 is random, so its tile matches just when it is drawn as from a fresh seed 0,
        // whatever tiles came before.
        const auto want = Expected(style, 25, 4, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(PixelOf(*sheet, left + x, top + y), PixelOf(*want, x, y))
                    << "style " << style << " at " << x << ", " << y;
    }
    // The built-in pictures need no files.
    EXPECT_EQ(Render("--sheet " + Path("builtin.png")).status, 0);
    // Without --size and files the tiles are 160 wide, which makes the sheet 6 + 12 * 166 = 1998
    // pixels.
    EXPECT_EQ(LoadImageFile(Path("builtin.png"))->Width(), 6 + 12 * (160 + 6));
}

TEST_F(RenderTool, ListsEveryStyleWithItsNameAndFamily) {
    // Run directly, since Render throws standard output away and the list is printed there.
    const std::string command =
        std::string(TOLVEX_BIN_DIR) + "/tolvex-render --list-styles >" + Path("styles.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(Path("styles.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Styles 0 to 127, one a line, so a line's index is its style number.
    ASSERT_EQ(lines.size(), 128u);
    EXPECT_EQ(lines[0], "0 cut cut");
    EXPECT_EQ(lines[5], "5 wipe-left wipe");
    EXPECT_EQ(lines[60], "60 bars-interlaced-rows-right bars");
    EXPECT_EQ(lines[118], "118 fade fade");
    EXPECT_EQ(lines[127], "127 dissolve dissolve");
}

// A JPEG of a few hundred bytes whose header declares 16384 x 16384 pixels.
std::string HugeDeclaredJpeg() {
    TBitmap small(8, 8);
    std::string jpeg = EncodeJpeg(small);
    // FF C0 is the marker that opens the baseline frame header, where a JPEG declares its size.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(sof, std::string::npos);
    // Behind the 2 marker bytes come 2 bytes of length and 1 of precision, which puts the height
    // at 5 and the width at 7.
    for (const std::size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
        // Hex 4000 is 16384. Both bytes are written, as the low one held the 8 of the real size.
        jpeg[at] = '\x40';
        jpeg[at + 1] = '\x00';
    }
    return jpeg;
}

TEST_F(RenderTool, APictureLargerThanAFrameMayBeIsScaledToFitFirst) {
    const std::string jpeg = HugeDeclaredJpeg();
    EXPECT_LT(jpeg.size(), 700u);
    std::ofstream(Path("huge.jpg"), std::ios::binary) << jpeg;
    const Run run = Render("--style 0 --progress 10 " + Path("huge.jpg") + " " + Path("huge.jpg") +
                           " " + Path("frame.bmp"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The size reported is half the declared 16384: the picture is already reduced when it is
    // loaded, and then scaled to the limit.
    EXPECT_NE(run.err.find("huge.jpg is 8192x8192; scaled to 4096x4096"), std::string::npos)
        << run.err;
    // 16 megapixels at most: the frame, as written, says its size in its header.
    std::ifstream frame(Path("frame.bmp"), std::ios::binary);
    // Just enough of the BMP header to reach both sizes, so the test need not load the large
    // frame.
    char header[26];
    frame.read(header, sizeof header);
    // Reads two bytes, the low one first: 00 10 gives 0x10 << 8 = 4096. The casts keep bytes above
    // 127 from turning negative.
    const auto at = [&](int i) {
        return static_cast<unsigned char>(header[i]) | static_cast<unsigned char>(header[i + 1])
                                                           << 8;
    };
    EXPECT_EQ(at(18), 4096);
    EXPECT_EQ(at(22), 4096);
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // Linux gives this in kB, for the largest child waited for and not the sum, so the limit is
    // 400 MB. At four bytes a pixel, one picture of 8192 x 8192 takes 256 MB; two held at once
    // would break the limit, as would one at the full declared size with 1 GB.
    EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "kB at its peak";
}

TEST_F(RenderTool, BadRequestsFailWithAMessage) {
    const std::string pair = Path("old.png") + " " + Path("new.bmp");
    struct Case {
        std::string args, mentions;
    };
    // Each case has one thing wrong, and `mentions` is the part of the message that tells the user
    // which: an option, a file, or the pictures expected. The last case asks for a directory that
    // does not exist.
    const Case cases[] = {
        {"--style 5 --progress 10 " + Path("old.png") + " " + Path("small.png") + " " +
             Path("o.png"),
         "same size"},
        {"--style 5 --progress 10 " + Path("old.png") + " " + Path("none.png") + " " +
             Path("o.png"),
         "none.png"},
        {"--style 5 --progress 10 " + Path("text.png") + " " + Path("new.bmp") + " " +
             Path("o.png"),
         "text.png"},
        {"--style 5 " + pair + " " + Path("o.png"), "--progress"},
        {"--style 256 --progress 10 " + pair + " " + Path("o.png"), "--style"},
        {"--style 5 --progress 101 " + pair + " " + Path("o.png"), "--progress"},
        {"--style 5 --progress 10 " + pair, "OLD NEW OUT"},
        {"--frames " + Path("f") + " " + Path("old.png"), "OLD NEW"},
        {"--sheet " + Path("s.png") + " " + Path("old.png"), "OLD and NEW"},
        {"--sheet " + Path("s.png") + " --size 40by30", "--size"},
        {"--style 5 --progress 10 " + pair + " " + Path("nodir/o.png"), "o.png"},
    };
    for (const Case& c : cases) {
        const Run run = Render(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        // The message must begin with the program's name, so a crash or a message from the shell
        // does not count as a proper refusal.
        EXPECT_TRUE(run.err.starts_with("tolvex-render: ")) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.args << ": " << run.err;
    }
}

}  // namespace
