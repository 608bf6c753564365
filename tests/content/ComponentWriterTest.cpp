#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "content/ComponentReader.h"
#include "content/ComponentWriter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"
#include "support/TestPictures.h"

namespace {

using enum TValueTag;

std::map<std::string, std::string> PropertyTexts(const TStoredObject& object) {
    std::map<std::string, std::string> texts;
    ForEachProperty(object.Ref(), [&](const std::string& path, const TPropertyAt& at) {
        texts[path] = GetPropertyText(at);
    });
    return texts;
}

template <class T>
std::unique_ptr<T> ReadBack(const std::string& bytes) {
    TStringStream stream(bytes);
    auto object = ReadComponent(stream);
    EXPECT_EQ(stream.Remaining(), 0);
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) throw Exception("wrong class");
    object.release();
    return std::unique_ptr<T>(typed);
}

TEST(ComponentWriter, SettingsReadBackAsTheSameRecord) {
    TSSFileLocations settings;
    const std::pair<std::string, std::string> values[] = {
        {"Text", "Caption \u00E9t\u00E9 \u4E2D"},
        {"TextFont.Charset", "SHIFTJIS_CHARSET"},
        {"TextFont.Color", "$00123456"},
        {"TextFont.Height", "-40000"},
        {"TextFont.Name", "DejaVu Serif"},
        {"TextFont.Pitch", "fpVariable"},
        {"TextFont.Style", "[fsBold,fsUnderline,fsStrikeOut]"},
        {"Background", "clBtnFace"},
        {"Interval", "-2147483648"},
        {"SoundRandom", "2"},
        {"Title", std::string(300, 'T')},
        {"Ver", "photo"},
        {"LogoLayout", "128"},
        {"LogoFilePosition", "2147483647"},
        {"HookSize", "-129"},
        {"PicCommaList", "647680,666117"},
        {"SndFileNamesCommaList", "\"a b.wav\",\"\"\"q\"\".mp3\","},
        {"DescriptCommaList", "\"\""},
    };
    for (const auto& [path, text] : values)
        SetPropertyText(ResolvePropertyPath(settings.Ref(), path), text);
    ForEachProperty(settings.Ref(), [](const std::string& path, const TPropertyAt& at) {
        if (at.Prop->Kind == TPropKind::pkBoolean)
            SetPropertyText(at, path.size() % 2 ? "True" : "False");
    });

    const auto back = ReadBack<TSSFileLocations>(WriteSettingsStream(settings));
    EXPECT_EQ(PropertyTexts(*back), PropertyTexts(settings));
}

TEST(ComponentWriter, IntegersAndTextsKeepTheirValueWhateverTagTheyNeed) {
    for (const std::int32_t value :
         {0, -1, 127, 128, -128, -129, 32767, 32768, -32769, INT32_MIN, INT32_MAX}) {
        TSSFileLocations settings;
        settings.Interval = value;
        EXPECT_EQ(ReadBack<TSSFileLocations>(WriteSettingsStream(settings))->Interval, value);
    }
    for (const std::string& text : {std::string(), std::string(255, 'a'), std::string(256, 'b'),
                                    std::string("\u00E9\u20AC"), std::string("\U0001F600")}) {
        TSSFileLocations settings;
        settings.Text = text;
        EXPECT_EQ(ReadBack<TSSFileLocations>(WriteSettingsStream(settings))->Text, text);
    }
}

TEST(ComponentWriter, EachTextTagStoresItsOwnEncoding) {
    struct Case {
        TValueTag tag;
        std::string stored;  // the bytes after the tag
    };
    const Case cases[] = {
        {vtString, "\x03\xE9\x80!"},
        {vtLString, std::string("\x03\0\0\0\xE9\x80!", 7)},
        {vtWString, std::string("\x03\0\0\0\xE9\0\xAC\x20!\0", 10)},
        {vtUtf8String, std::string("\x06\0\0\0\xC3\xA9\xE2\x82\xAC!", 10)},
    };
    for (const auto& c : cases) {
        TComponentWriter writer;
        writer.WriteTextAs(c.tag, "\u00E9\u20AC!");
        EXPECT_EQ(writer.Bytes(), static_cast<char>(c.tag) + c.stored);
    }
}

TEST(ComponentWriter, ImageStreamsCarryTheirGraphicAndBounds) {
    TImage bounds;
    bounds.Left = 10;
    bounds.Top = -20;
    bounds.Width = 30;
    bounds.Height = 40;
    bounds.Transparent = true;
    bounds.Visible = false;
    const std::string jpeg = SmallJpeg(12, 6);
    const auto image = ReadBack<TImage>(WriteImageStream("TJPEGImage", jpeg, bounds));
    auto expected = PropertyTexts(bounds);
    auto got = PropertyTexts(*image);
    expected.erase("Picture.Data");
    got.erase("Picture.Data");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*image->Picture.Graphic()).Data(), jpeg);

    // A graphic held in memory is stored as its own file.
    auto bitmap = MakeGradient(5, 3);
    TImage withBitmap;
    withBitmap.Picture.SetGraphic(bitmap->Clone());
    const auto bitmapBack = ReadBack<TImage>(WriteComponentStream(withBitmap));
    const auto& decoded = dynamic_cast<const TBitmap&>(*bitmapBack->Picture.Graphic());
    EXPECT_EQ(MaxChannelDifference(decoded, *bitmap), 0);

    TImage withJpeg;
    withJpeg.Picture.SetGraphic(std::make_unique<TJPEGImage>(jpeg));
    const auto jpegBack = ReadBack<TImage>(WriteComponentStream(withJpeg));
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*jpegBack->Picture.Graphic()).Data(), jpeg);
}

}  // namespace
