#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "content/ContentFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"

namespace {

std::string Field(std::string_view text) {
    std::string field(text);
    field.resize(kTrailerFieldSize, ' ');
    return field;
}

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
    const std::string trailer = Field("293926") + Field("940191");
    TTempFile file(std::string(941646 - 40, 'P') + trailer);
    TContentFile content(file.Path());
    const auto found = content.ReadTrailer();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (TContentTrailer{293926, 940191}));
    EXPECT_EQ(content.ContentStart(*found), 647680);
}

TEST(ContentTrailer, FileShorterThanTheTrailerHasNone) {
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
    void SetUp() override {
        std::ostringstream out;
        TContentBuilder builder(out, program_);
        builder.Settings.Title = "Holiday";
        builder.Settings.EffectCommaList = {"5", "52"};
        builder.AddPicture(WriteImageStream("TJPEGImage", jpeg1_), "one.jpg");
        builder.AddPicture(WriteImageStream("TJPEGImage", jpeg2_), "my two.jpg");
        builder.AddSound(sound_, "music.mp3");
        builder.AddFlash("", "intro.swf");
        TImage logoBounds;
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
    EXPECT_EQ(bytes_.substr(bytes_.size() - 40),
              Field(std::to_string(trailer->ContentLength)) +
                  Field(std::to_string(trailer->SettingsOffset)));

    TSSFileLocations settings;
    content.LoadSettings(settings, trailer->SettingsOffset);
    EXPECT_EQ(content.Stream().Position(), size_ - 40);  // the settings end at the trailer
    EXPECT_EQ(settings.Title, "Holiday");
    EXPECT_EQ(settings.EffectCount(), 2);
    ASSERT_EQ(settings.PicCount(), 2);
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
    EXPECT_THROW(builder.AddPicture(WriteImageStream("TIcon", ""), "late.jpg"), Exception);
    builder.AddLogo(WriteImageStream("TIcon", ""), "logo.ico");
    EXPECT_THROW(builder.AddLogo(WriteImageStream("TIcon", ""), "again.ico"), Exception);
    builder.Finish();
    EXPECT_THROW(builder.AddSound("abc", "b.wav"), Exception);

    std::ostringstream other;
    TContentBuilder noLogo(other, "program");
    noLogo.Settings.LogoFileName = "logo.bmp";
    EXPECT_THROW(noLogo.Finish(), Exception);
}

}  // namespace
