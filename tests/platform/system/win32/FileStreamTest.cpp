/*
 * Runs the file stream and the whole-file reader on Windows against names outside ASCII, and
 * checks the text of their refusals. The fixture makes a fresh folder for each test and hands
 * paths out as UTF-8, so that turning them into wide names is left to the code under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Stream.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, with a name that only UTF-16 at the API edge can carry.
class FileStreamWin32 : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / fs::path(u8"tolvex-stream-\u00e9\u4e2d");
        // The name is the same on each run, so leftovers of a broken one are cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::u8string& name, const std::string& bytes) {
        const fs::path path = dir_ / fs::path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        // path.string() would go through the system's code page, which may lack these letters;
        // UTF-8 carries them all.
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    fs::path dir_;
};

}  // namespace

TEST_F(FileStreamWin32, ReadsAFileWithAWideNameAtAnyPosition) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(i * 7);
    const std::string path = Write(u8"bild \u00fc.scr", bytes);
    TFileStream stream(path);
    EXPECT_EQ(stream.Size(), 40000);
    // 39990 + 10 is exactly the size, so this read ends on the last byte, and the next seek has to
    // go back.
    stream.Seek(39990);
    EXPECT_EQ(stream.ReadBytes(10), bytes.substr(39990));
    stream.Seek(5);
    EXPECT_EQ(stream.ReadBytes(20000), bytes.substr(5, 20000));
    EXPECT_EQ(ReadWholeFile(path, 1 << 20), bytes);
}

TEST_F(FileStreamWin32, RefusesWhatIsNoFileWithItsReason) {
    const std::u8string folder = dir_.u8string();
    const std::string dir(folder.begin(), folder.end());
    const std::string missing = dir + "\\missing.scr";
    const struct {
        std::string path, message;
    } cases[] = {
        {dir, dir + ": Is a directory"},
        {Write(u8"big.ini", std::string(100, 'x')), "too large (100 bytes, at most 10 expected)"},
    };
    for (const auto& c : cases) {
        try {
            ReadWholeFile(c.path, 10);
            ADD_FAILURE() << c.path;
        } catch (const Exception& error) {
            // Searched for anywhere in the text, since the second case gives the cause without a
            // path.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    try {
        TFileStream stream(missing);
        ADD_FAILURE();
    } catch (const Exception& error) {
        // rfind from 0 matches only at the start, so the system's own reason after the colon is
        // left open.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"" + missing + "\": ", 0), 0u)
            << error.what();
    }
}

TEST(OwnExecutablePathWin32, NamesThisTestProgram) {
    const fs::path path = fs::u8path(OwnExecutablePath());
    EXPECT_EQ(path.filename().string(), "test_system.exe");
    EXPECT_TRUE(fs::exists(path));
}
