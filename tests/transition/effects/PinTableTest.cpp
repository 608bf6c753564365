/*
 * Checks that pinned frames survive being written and read back, and that comparing them with
 * newly rendered frames names each difference in words. The tests write a text table with a
 * companion frames file, change the frames in memory or the files on disk, then read the pins
 * again and look at the outcome. A malformed table stops the read with an exception, while a
 * missing or damaged frames file is noted and costs just the pixel detail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/PinTable.h"

namespace {

// A base path of its own in the temporary folder; the files are removed at the end.
struct TempBase {
    // The random number in the name keeps runs at the same time from sharing files.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("pin_table_test_" + std::to_string(std::random_device{}())))
                           .string();
    ~TempBase() {
        std::filesystem::remove(path + ".txt");
        std::filesystem::remove(path + ".frames");
    }
};

// Two 3x2 frames of the tagged picture 1 (tag << 20 | y * 3 + x), pinned and then
// rendered again after an edit.
std::vector<PinnedFrame> TwoFrames() {
    FramePixels f{3, 2, {0x100000, 0x100001, 0x100002, 0x100003, 0x100004, 0x100005}};
    return {{"first frame", f}, {"second frame", f}};
}

TEST(PinTable, ReportsWhatChangedInTableOrder) {
    struct Case {
        const char* name;
        std::function<void(std::vector<PinnedFrame>&)> edit;
        bool keepFramesFile;
        std::vector<std::string> expected;
    };
    // Index 4 in a frame three pixels wide is (1, 1), and 0x200002 splits into tag 2 and offset 2,
    // so (2, 0) of picture 2. 0xFFFFFF fits no picture, so its message gives no position.
    const Case cases[] = {
        {"nothing", [](auto&) {}, true, {}},
        {"one pixel",
         [](auto& f) { f[1].Frame.Rgb[4] = 0x200002; },
         true,
         {"second frame: pixel (1, 1) pinned 0x100004 (picture 1 at 1, 1), now 0x200002 "
          "(picture 2 at 2, 0)"}},
        {"a pixel from no picture",
         [](auto& f) { f[0].Frame.Rgb[2] = 0xFFFFFF; },
         true,
         {"first frame: pixel (2, 0) pinned 0x100002 (picture 1 at 2, 0), now 0xffffff"}},
        {"size",
         [](auto& f) {
             f[0].Frame = {2, 3, f[0].Frame.Rgb};
         },
         true,
         {"first frame: size 2x3, pinned 3x2"}},
        {"key, and a pixel further on",
         [](auto& f) {
             f[0].Key = "first frame again";
             f[1].Frame.Rgb[5] = 0x100000;
         },
         true,
         {"first frame again: not pinned (hash " + FrameHash(TwoFrames()[0].Frame) + ")",
          "first frame: pinned but no longer rendered",
          "second frame: pixel (2, 1) pinned 0x100005 (picture 1 at 2, 1), now 0x100000 "
          "(picture 1 at 0, 0)"}},
        {"a frame less",
         [](auto& f) { f.pop_back(); },
         true,
         {"second frame: pinned but no longer rendered"}},
        {"pixels unknown",
         [](auto& f) { f[1].Frame.Rgb[0] = 0; },
         false,
         {"second frame: hash " +
          FrameHash({3, 2, {0, 0x100001, 0x100002, 0x100003, 0x100004, 0x100005}}) + ", pinned " +
          FrameHash(TwoFrames()[1].Frame) + " (BASE.frames: missing)"}},
    };
    const TempBase temp;
    const std::string& base = temp.path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since one of them deletes the frames file. Without that file
        // the report can compare hashes alone.
        WritePins(base, "# a table\n", TwoFrames());
        if (!c.keepFramesFile) std::filesystem::remove(base + ".frames");
        std::vector<PinnedFrame> rendered = TwoFrames();
        c.edit(rendered);
        std::vector<std::string> expected = c.expected;
        // The path is random, so the expected texts hold a placeholder that is replaced here.
        for (std::string& e : expected)
            for (std::size_t at; (at = e.find("BASE")) != std::string::npos;)
                e.replace(at, 4, base);
        EXPECT_EQ(ComparePins(rendered, ReadPins(base)), expected);
    }
}

TEST(PinTable, RejectsAMalformedTableAndADamagedFramesFile) {
    const TempBase temp;
    const std::string& base = temp.path;
    WritePins(base, "# a table\n", TwoFrames());
    std::string frames;
    {
        std::ifstream in(base + ".frames", std::ios::binary);
        frames.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto writeFrames = [&](const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before ReadPins opens the file.
        std::ofstream(base + ".frames", std::ios::binary | std::ios::trunc) << bytes;
    };
    std::string huge = frames;
    huge[9] = '\x7f';  // an uncompressed size far beyond any table
    for (const std::string& damaged :
         {frames.substr(0, frames.size() / 2), huge, std::string("PINF"), std::string()}) {
        writeFrames(damaged);
        const Pins pins = ReadPins(base);
        EXPECT_EQ(pins.Rows.size(), 2u);
        EXPECT_TRUE(pins.Frames.empty());
        EXPECT_NE(pins.FramesProblem, "");
    }
    std::ofstream(base + ".txt", std::ios::app) << "third frame 12345\n";
    // The frames file is still empty from the loop, where that did not throw, so the exception
    // comes from the added row.
    EXPECT_THROW(ReadPins(base), std::runtime_error);
}

}  // namespace
