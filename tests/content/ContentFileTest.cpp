/*
 * Checks how a saver file is read back from its end. A 40-byte trailer of two 20-byte text fields
 * gives the content length and the settings offset; the reader derives the start of the content
 * from the first and loads the settings stream from the second, whose lists then lead to the
 * pictures and sounds. Some files here are laid out by hand, so that reader and builder cannot
 * agree on a shared mistake; the SaverFile fixture makes one through TContentBuilder. The other
 * tests feed in short files, trailers and offsets that lead nowhere, and builder calls in an order
 * that is refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "content/ContentFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"

namespace {

// A trailer field as the format lays it out: the text, padded with spaces to 20 bytes.
std::string Field(std::string_view text) {
    std::string field(text);
    // The result is 20 bytes whatever the input: shorter text is padded and longer text is cut.
    // Zero bytes inside the text are kept, which the trailer cases rely on.
    field.resize(20, ' ');
    return field;
}

// Returns the message of the Exception that the action throws, or an empty string when it throws
// nothing, so a missing error also shows up as a failed comparison. Exceptions of other types pass
// through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

TEST(ContentTrailer, FieldsAreDecimalTextUpToAZeroByteWithBlanksTrimmed) {
    struct Case {
        std::string field;
        std::int32_t expected;
    };
    // Text that is not wholly a decimal number gives 0 instead of an error, and so does one past
    // the 32-bit range: 2147483647 is read, 2147483648 is not. Hexadecimal forms give 0 here,
    // although the settings lists accept them. The explicit length 5 carries bytes that lie behind
    // a zero byte, where a plain literal would end.
    const Case cases[] = {
        {Field("293926"), 293926},
        {Field("   940191"), 940191},
        {Field(std::string("42\0"
                           "99",
                           5)),
         42},
        {Field(std::string("\t\r\n7\x01", 5)), 7},
        {Field("-12"), -12},
        {Field(""), 0},
        {std::string(20, '\0'), 0},
        {Field("12a"), 0},
        {Field("1 2"), 0},
        {Field("$1F"), 0},
        {Field("0x10"), 0},
        {Field("2147483647"), 2147483647},
        {Field("2147483648"), 0},
        {Field("99999999999999999999"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTrailerField(c.field), c.expected) << c.field;
}

TEST(ContentTrailer, LocatesTheContentBlockFromTheEndOfTheFile) {
    // The numbers work out as 941646 - 40 - 293926 = 647680: file size, less the trailer, less the
    // content length. The settings offset plays no part in the content start.
    const std::string trailer = Field("293926") + Field("940191");
    TTempFile file(std::string(941646 - 40, 'P') + trailer);
    TContentFile content(file.Path());
    const auto found = content.ReadTrailer();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (TContentTrailer{293926, 940191}));
    EXPECT_EQ(content.ContentStart(*found), 647680);
}

// A saver file laid out by hand: a program, a picture stream, a sound, the settings stream
// and the trailer, with every offset counted here rather than by the builder.
TEST(ContentFile, ReadsASaverFileLaidOutByHand) {
    using namespace hand;
    using namespace std::string_literals;
    // The program is 4 + 996 = 1000 bytes, which is why the first item lies at offset 1000. The
    // literal is split after \x7F because the E of ELF would otherwise be read as another hex
    // digit.
    const std::string program =
        "\x7F"
        "ELF"s +
        std::string(996, 'p');
    const std::string jpeg = SmallJpeg(16, 8);
    // Each value is written behind its type number: 2 for the one-byte integer, 6 for a short
    // string, 10 for a counted binary block. The picture data is the graphic's class name followed
    // by the counted JPEG bytes.
    const std::string picture =
        Stream("TImage",
               Prop("Left", Value(2, "\x07")) +
                   Prop("Picture.Data", Value(10, Counted(Short("TJPEGImage") + Counted(jpeg)))));
    // 4 + 500 = 504 bytes, the number that SndSizesCommaList has to give below.
    const std::string sound = "RIFF" + std::string(500, 's');
    const std::size_t pictureAt = 1000;
    const std::size_t soundAt = pictureAt + picture.size();
    const std::size_t settingsAt = soundAt + sound.size();
    // The settings come last, so every offset written into them belongs to an item in front and is
    // known before this stream exists. Its own length shifts none of them.
    const std::string settings = Stream(
        "TSSFileLocations", Prop("Title", Value(6, Short("Hand made"))) +
                                Prop("PicCommaList", Value(6, Short(std::to_string(pictureAt)))) +
                                Prop("SndCommaList", Value(6, Short(std::to_string(soundAt)))) +
                                Prop("SndSizesCommaList", Value(6, Short("504"))) +
                                Prop("SndFileNamesCommaList", Value(6, Short("a.wav"))));
    const std::size_t contentLength = picture.size() + sound.size() + settings.size();
    // A zero byte behind the digits of the first field; the second one filled with blanks in
    // front, so that reading either a byte off shows.
    const std::string offsetDigits = std::to_string(settingsAt);
    // The s suffix keeps the zero byte and the text behind it; a plain literal would end at the
    // zero and leave the cut-off untested.
    const std::string trailer = Field(std::to_string(contentLength) + "\0junk"s) +
                                std::string(20 - offsetDigits.size(), ' ') + offsetDigits;
    const std::string bytes = program + picture + sound + settings + trailer;
    // Proves the hand-counted offsets before anything is read: if this failed, the later
    // mismatches would be faults of the layout and not of the reader.
    ASSERT_EQ(bytes.size(), settingsAt + settings.size() + 40);
    TTempFile file(bytes);

    TContentFile content(file.Path());
    const auto found = content.ReadTrailer();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ContentLength, static_cast<std::int32_t>(contentLength));
    EXPECT_EQ(found->SettingsOffset, static_cast<std::int32_t>(settingsAt));
    EXPECT_EQ(content.ContentStart(*found), 1000);

    // No offset is passed: the first picture is whatever component stands at the content start, so
    // a picture has to be the first item behind the program.
    const auto first = content.ReadFirstPicture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Left, 7);
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*first->Picture.Graphic()).Data(), jpeg);

    const auto read = content.ReadSettings();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Title, "Hand made");
    ASSERT_EQ(read->PicCount(), 1);
    EXPECT_EQ(content.ReadImageAt(read->GetPicOffset(0))->Left, 7);
    ASSERT_EQ(read->SndCount(), 1);
    // Offset and size are applied to the raw bytes, which checks the numbers in the lists without
    // any reading code in between.
    EXPECT_EQ(bytes.substr(read->GetSndOffset(0), read->GetSndSize(0)), sound);

    TSSFileLocations loaded;
    content.LoadSettings(loaded, found->SettingsOffset);
    EXPECT_EQ(loaded.GetSndFileName(0), "a.wav");
    // Loading consumes the settings stream exactly, which leaves the position at the first byte of
    // the trailer.
    EXPECT_EQ(content.Stream().Position(), static_cast<std::int64_t>(bytes.size()) - 40);
}

TEST(ContentTrailer, FileShorterThanTheTrailerHasNone) {
    // One byte short of the 40 a trailer needs. The reads then report nothing through an empty
    // result, not an exception, while a file of exactly 40 bytes has a trailer, here with both
    // values 0.
    TTempFile shortFile(std::string(39, '1'));
    EXPECT_FALSE(TContentFile(shortFile.Path()).ReadTrailer());
    EXPECT_EQ(TContentFile(shortFile.Path()).ReadSettings(), nullptr);
    EXPECT_EQ(TContentFile(shortFile.Path()).ReadFirstPicture(), nullptr);
    TTempFile exact(Field("0") + Field("0"));
    EXPECT_EQ(TContentFile(exact.Path()).ReadTrailer(), (TContentTrailer{0, 0}));
}

// A saver file: a made-up program, two pictures, a sound, a flash file and a logo.
class SaverFile : public ::testing::Test {
  protected:
    // The calls follow the order the builder demands: pictures first, then the other items, and
    // Finish at the end. The bytes are taken from the stream only after Finish, since the settings
    // and the trailer are the last parts of the file.
    void SetUp() override {
        std::ostringstream out;
        TContentBuilder builder(out, program_);
        builder.Settings.Title = "Holiday";
        builder.Settings.EffectCommaList = {"5", "52"};
        builder.AddPicture(WriteImageStream("TJPEGImage", jpeg1_), "one.jpg");
        builder.AddPicture(WriteImageStream("TJPEGImage", jpeg2_), "my two.jpg");
        builder.AddSound(sound_, "music.mp3");
        // An item without bytes is still listed, with size 0 and its name.
        builder.AddFlash("", "intro.swf");
        TImage logoBounds;
        // The logo holds the same JPEG as the first picture, so its Left value is what tells the
        // two apart when they are read back.
        logoBounds.Left = 7;
        builder.AddLogo(WriteImageStream("TJPEGImage", jpeg1_, logoBounds), "logo.jpg");
        size_ = builder.Finish();
        bytes_ = out.str();
        file_ = std::make_unique<TTempFile>(bytes_);
    }

    const std::string program_ = std::string(
                                     "\x7F"
                                     "ELF") +
                                 std::string(1000, 'p');
    const std::string jpeg1_ = SmallJpeg(16, 8);
    const std::string jpeg2_ = SmallJpeg(24, 12);
    const std::string sound_ = std::string(5000, 's');
    std::string bytes_;
    std::int64_t size_ = 0;
    std::unique_ptr<TTempFile> file_;
};

TEST_F(SaverFile, BuilderRecordsEveryItemInTheSettingsAndTrailer) {
    TContentFile content(file_->Path());
    EXPECT_EQ(content.Size(), size_);
    EXPECT_TRUE(bytes_.starts_with(program_));
    const auto trailer = content.ReadTrailer();
    ASSERT_TRUE(trailer);
    EXPECT_EQ(content.ContentStart(*trailer), static_cast<std::int64_t>(program_.size()));
    // The trailer from where the items really lie: the content after the program, and the
    // settings stream, which is the last item.
    const std::size_t settingsAt = bytes_.rfind("TPF0\x10TSSFileLocations");
    EXPECT_EQ(bytes_.substr(bytes_.size() - 40),
              Field(std::to_string(bytes_.size() - 40 - program_.size())) +
                  Field(std::to_string(settingsAt)));

    TSSFileLocations settings;
    content.LoadSettings(settings, trailer->SettingsOffset);
    EXPECT_EQ(content.Stream().Position(), size_ - 40);  // the settings end at the trailer
    EXPECT_EQ(settings.Title, "Holiday");
    EXPECT_EQ(settings.EffectCount(), 2);
    ASSERT_EQ(settings.PicCount(), 2);
    // The first picture follows the 4 + 1000 = 1004 bytes of the program directly.
    EXPECT_EQ(settings.GetPicOffset(0), static_cast<std::int32_t>(program_.size()));
    EXPECT_EQ(settings.PicFileNamesCommaList, (TStringList{"one.jpg", "my two.jpg"}));
    ASSERT_EQ(settings.SndCount(), 1);
    EXPECT_EQ(bytes_.substr(settings.GetSndOffset(0), settings.GetSndSize(0)), sound_);
    EXPECT_EQ(settings.GetSndFileName(0), "music.mp3");
    ASSERT_EQ(settings.FlashCount(), 1);
    EXPECT_EQ(settings.GetFlashSize(0), 0);
    EXPECT_EQ(settings.GetFlashFileName(0), "intro.swf");
    EXPECT_EQ(settings.LogoFileName, "logo.jpg");

    const auto jpegOf = [](const TImage& image) {
        // Casting to a reference throws when the graphic is of another class, so a wrong type
        // fails the test and never yields foreign data.
        return dynamic_cast<const TJPEGImage&>(*image.Picture.Graphic()).Data();
    };
    EXPECT_EQ(jpegOf(*content.ReadFirstPicture()), jpeg1_);
    EXPECT_EQ(jpegOf(*content.ReadImageAt(settings.GetPicOffset(1))), jpeg2_);
    const auto logo = content.ReadImageAt(settings.LogoFilePosition);
    EXPECT_EQ(logo->Left, 7);
    EXPECT_EQ(jpegOf(*logo), jpeg1_);

    const auto fresh = content.ReadSettings();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->PicCommaList, settings.PicCommaList);
}

// Three kinds of failure are told apart: an offset outside the file is a read error, one inside it
// where no stream begins is a format error, and a valid stream of the wrong class is refused with
// both class names. An offset equal to the file size already counts as outside.
TEST_F(SaverFile, OffsetsOutsideTheFileOrAtTheWrongStreamFail) {
    TContentFile content(file_->Path());
    const auto trailer = *content.ReadTrailer();
    for (const std::int64_t offset :
         {std::int64_t{-1}, size_, size_ + 100, std::int64_t{INT32_MIN}})
        EXPECT_EQ(ErrorOf([&] { content.ReadComponentAt(offset); }), "Stream read error") << offset;
    TSSFileLocations settings;
    EXPECT_EQ(ErrorOf([&] { content.LoadSettings(settings, -5); }), "Stream read error");
    EXPECT_EQ(ErrorOf([&] { content.LoadSettings(settings, 0); }), "Invalid stream format");
    EXPECT_EQ(ErrorOf([&] { content.ReadImageAt(trailer.SettingsOffset); }),
              "Expected a TImage stream, found TSSFileLocations");
}

TEST(ContentFile, TrailerThatPointsNowhereFailsTheReads) {
    struct Case {
        std::string contentLength;
        std::string settingsOffset;
        std::string message;
    };
    // The file is 100 + 40 bytes. A content length of 5000 puts the start at 100 - 5000 = -4900,
    // and -3 puts it at 103, inside the trailer. The first-picture read thus fails in different
    // ways, so only the presence of an error is checked for it.
    const Case cases[] = {
        {"0", "0", "Invalid stream format"},  // a program with no content
        {"5000", "-1", "Stream read error"},
        {"-3", "99999", "Stream read error"},
    };
    for (const auto& c : cases) {
        TTempFile file(std::string(100, 'p') + Field(c.contentLength) + Field(c.settingsOffset));
        TContentFile content(file.Path());
        EXPECT_EQ(ErrorOf([&] { content.ReadSettings(); }), c.message);
        EXPECT_NE(ErrorOf([&] { content.ReadFirstPicture(); }), "");
    }
}

TEST(ContentBuilder, RefusesLayoutsTheReaderCouldNotFollow) {
    std::ostringstream out;
    TContentBuilder builder(out, "program");
    builder.AddSound("abc", "a.wav");
    // A picture behind a sound is refused, as pictures must lead the content. The refusal leaves
    // the builder usable: the logo and Finish still go through.
    EXPECT_THROW(builder.AddPicture(WriteImageStream("TIcon", ""), "late.jpg"), Exception);
    builder.AddLogo(WriteImageStream("TIcon", ""), "logo.ico");
    // The settings have room for one logo position, so a second logo is an error.
    EXPECT_THROW(builder.AddLogo(WriteImageStream("TIcon", ""), "again.ico"), Exception);
    builder.Finish();
    EXPECT_THROW(builder.AddSound("abc", "b.wav"), Exception);

    std::ostringstream other;
    TContentBuilder noLogo(other, "program");
    // A logo name with no logo stream added makes Finish fail.
    noLogo.Settings.LogoFileName = "logo.bmp";
    EXPECT_THROW(noLogo.Finish(), Exception);
}

}  // namespace
