/*
 * Tests saving and loading picture files by path, in a fresh temporary directory for each test.
 * Saving picks the format from the extension, loading from the content, and error messages start
 * with the file's path. The helpers write and read raw bytes, so a test can plant broken files and
 * look at what was really saved.
 */
#include "platform/pictures/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"
#include "support/TestPictures.h"

namespace {

class ImageFile : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string, and dir_ is taken
        // from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvex-pictures-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};

TEST_F(ImageFile, SavesByExtensionAndLoadsByContent) {
    const auto source = MakePhotoLike(23, 11, 6);
    // An upper-case extension counts too, and of d.bmp.png only the last part decides.
    const std::pair<const char*, std::string_view> cases[] = {
        {"a.png", "\x89PNG"}, {"b.bmp", "BM"}, {"c.BMP", "BM"}, {"d.bmp.png", "\x89PNG"}};
    for (const auto& [name, signature] : cases) {
        SaveImageFile(PathOf(name), *source);
        EXPECT_TRUE(Read(name).starts_with(signature)) << name;
        EXPECT_EQ(MaxChannelDifference(*LoadImageFile(PathOf(name)), *source), 0) << name;
    }
    // The name does not decide what is read: a JPEG called .png loads as a JPEG.
    const std::string jpeg = EncodeJpeg(*source, 95);
    // Compared with the decoded JPEG rather than the source, because JPEG is lossy.
    EXPECT_EQ(MaxChannelDifference(*LoadImageFile(Write("photo.png", jpeg)), *DecodeJpeg(jpeg)), 0);
}

TEST_F(ImageFile, FailuresNameTheFile) {
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        std::string path;
        std::string message;
        bool badPicture;  // EInvalidGraphic rather than plain Exception
    };
    // Content that starts like a known format but is cut short gives EInvalidGraphic; a path that
    // cannot be read, or content of no known format, gives the plain Exception.
    const Case cases[] = {
        {Write("notes.png", "just some words"), ": not a PNG, BMP or JPEG picture", false},
        {Write("empty.bmp", ""), ": not a PNG, BMP or JPEG picture", false},
        {PathOf("missing.png"), ": No such file or directory", false},
        {PathOf("folder"), ": Is a directory", false},
        {Write("cut.bmp", "BM\x10"), ": Bitmap image is not valid", true},
        {Write("cut.jpg", "\xFF\xD8\xFF"), ": JPEG error #", true},
    };
    for (const Case& c : cases) {
        try {
            LoadImageFile(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_TRUE(c.badPicture) << error.what();
            // Only the start is compared, because the JPEG message goes on after the # sign.
            EXPECT_TRUE(std::string(error.what()).starts_with(c.path + c.message)) << error.what();
        } catch (const Exception& error) {
            EXPECT_FALSE(c.badPicture) << error.what();
            EXPECT_EQ(error.what(), c.path + c.message);
        }
    }
    const std::string unwritable = PathOf("no/such/dir.png");
    try {
        SaveImageFile(unwritable, *MakeSolid(2, 2, clRed));
        ADD_FAILURE() << "saved";
    } catch (const Exception& error) {
        EXPECT_EQ(error.what(), unwritable + ": No such file or directory");
    }
}

}  // namespace
