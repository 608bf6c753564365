#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "content/ComponentReader.h"
#include "content/Image.h"
#include "content/PictureData.h"
#include "content/uGlobals.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"

namespace {

using enum TValueTag;
using Props = std::function<void(TComponentWriter&)>;

std::string Settings(const Props& props) { return ComponentStream("TSSFileLocations", props); }
std::string Image(const Props& props) { return ComponentStream("TImage", props); }

std::unique_ptr<TSSFileLocations> ReadSettings(const std::string& bytes) {
    TStringStream stream(bytes);
    auto settings = std::make_unique<TSSFileLocations>();
    ReadComponent(stream, *settings);
    return settings;
}

std::unique_ptr<TImage> ReadImage(const std::string& bytes) {
    TStringStream stream(bytes);
    auto object = ReadComponent(stream);
    auto* image = dynamic_cast<TImage*>(object.get());
    if (!image) throw Exception("not an image");
    object.release();
    return std::unique_ptr<TImage>(image);
}

// The message of the error reading `bytes` as a new object raises, or "" when none.
std::string ReadError(const std::string& bytes) {
    try {
        TStringStream stream(bytes);
        ReadComponent(stream);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

std::string Text(TStoredObject& object, std::string_view path) {
    return GetPropertyText(ResolvePropertyPath(object.Ref(), path));
}

std::string Binary(std::string_view bytes) {
    std::string payload;
    AppendIntLE(payload, static_cast<std::int64_t>(bytes.size()), 4);
    return payload += bytes;
}

TEST(ComponentReader, ValuesAreReadByThePropertysKindFromEveryTagItAccepts) {
    struct Case {
        const char* path;
        Props write;  // the value only
        const char* expected;
    };
    const Case cases[] = {
        {"TextFont.Color", [](auto& w) { w.WriteIdent("clWindowText"); }, "clWindowText"},
        {"TextFont.Color", [](auto& w) { w.WriteIntegerAs(vtInt32, 255); }, "clRed"},
        {"Background", [](auto& w) { w.WriteIntegerAs(vtInt8, -1); }, "$FFFFFFFF"},
        {"Background", [](auto& w) { w.WriteIdent("CLSKYBLUE"); }, "clSkyBlue"},
        {"TextFont.Style", [](auto& w) { w.WriteSet(std::array<std::string_view, 1>{"fsBold"}); },
         "[fsBold]"},
        {"TextFont.Style", [](auto& w) { w.WriteSet(std::array<std::string_view, 1>{"FSBOLD"}); },
         "[fsBold]"},
        {"TextFont.Style",
         [](auto& w) {
             w.WriteSet(std::array<std::string_view, 2>{"fsHeavy", "fsItalic"});
         },
         "[fsItalic]"},
        {"TextFont.Charset", [](auto& w) { w.WriteIdent("russian_charset"); }, "RUSSIAN_CHARSET"},
        {"TextFont.Charset", [](auto& w) { w.WriteIntegerAs(vtInt16, 255); }, "OEM_CHARSET"},
        {"TextFont.Pitch", [](auto& w) { w.WriteIdent("FPFIXED"); }, "fpFixed"},
        {"TextFont.Size", [](auto& w) { w.WriteInteger(12); }, "12"},
        {"lStretch", [](auto& w) { w.WriteBoolean(true); }, "True"},
        {"lStretch", [](auto& w) { w.WriteIdent("True"); }, "True"},
        {"lStretch", [](auto& w) { w.WriteIdent("false"); }, "False"},
        {"Interval", [](auto& w) { w.WriteIntegerAs(vtInt16, -300); }, "-300"},
        {"Interval", [](auto& w) { w.WriteIntegerAs(vtInt32, INT32_MIN); }, "-2147483648"},
        {"Title", [](auto& w) { w.WriteValue(vtString, "\x04\xE9t\xE9!"); }, "\u00E9t\u00E9!"},
        {"Title", [](auto& w) { w.WriteValue(vtLString, Binary("\x80 5")); }, "\u20AC 5"},
        {"Title", [](auto& w) { w.WriteValue(vtUtf8String, Binary("caf\u00E9")); }, "caf\u00E9"},
        {"Title", [](auto& w) { w.WriteValue(vtUtf8String, Binary("bad\xFF")); }, "bad\uFFFD"},
        {"Title", [](auto& w) { w.WriteTextAs(vtWString, "\u00E9\U0001F600"); },
         "\u00E9\U0001F600"},
        {"EffectCommaList", [](auto& w) { w.WriteValue(vtString, std::string("\x05") + "1, 2,"); },
         "1,2,"},
    };
    for (const auto& c : cases) {
        const auto settings = ReadSettings(Settings([&](TComponentWriter& w) {
            w.WriteShortString(c.path);
            c.write(w);
        }));
        EXPECT_EQ(Text(*settings, c.path), c.expected) << c.path;
    }
}

TEST(ComponentReader, UndeclaredPropertiesOfAnyTagArePassedOver) {
    const Props values[] = {
        [](auto& w) { w.WriteTag(vtNull); },
        [](auto& w) { w.WriteValue(vtExtended, std::string(10, '\x7F')); },
        [](auto& w) { w.WriteValue(vtSingle, "abcd"); },
        [](auto& w) { w.WriteValue(vtCurrency, "abcdefgh"); },
        [](auto& w) { w.WriteValue(vtDate, "abcdefgh"); },
        [](auto& w) { w.WriteIntegerAs(vtInt64, -5); },
        [](auto& w) { w.WriteTag(vtNil); },
        [](auto& w) { w.WriteIdent("clRed"); },
        [](auto& w) { w.WriteBinary(std::string(300, '\0')); },
        [](auto& w) { w.WriteTextAs(vtWString, "wide"); },
        [](auto& w) { w.WriteTextAs(vtUtf8String, "\u00E9"); },
        [](auto& w) {
            w.WriteSet(std::array<std::string_view, 2>{"a", "b"});
        },
        [](auto& w) {  // a list holding a list
            w.WriteTag(vtList);
            w.WriteInteger(1);
            w.WriteTag(vtList);
            w.WriteText("x");
            w.WriteEnd();
            w.WriteEnd();
        },
        [](auto& w) {  // a collection: one item with an index, one without
            w.WriteTag(vtCollection);
            w.WriteInteger(3);
            w.WriteTag(vtList);
            w.WriteShortString("Name");
            w.WriteText("first");
            w.WriteEnd();
            w.WriteTag(vtList);
            w.WriteShortString("Items");
            w.WriteTag(vtList);
            w.WriteBoolean(true);
            w.WriteEnd();
            w.WriteEnd();
            w.WriteEnd();
        },
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto settings = ReadSettings(Settings([&](TComponentWriter& w) {
            w.WriteShortString("Interval");
            w.WriteInteger(7);
            w.WriteShortString("Unknown");
            values[i](w);
            w.WriteShortString("TextFont.Unknown");
            values[i](w);
            w.WriteShortString("Title");
            w.WriteText("after");
        }));
        EXPECT_EQ(settings->Interval, 7) << "value " << i;
        EXPECT_EQ(settings->Title, "after") << "value " << i;
    }
}

// A settings stream with a child component, which content streams never have.
std::string WithChild() {
    TComponentWriter w;
    w.WriteSignature();
    w.WriteShortString("TSSFileLocations");
    w.WriteShortString("");
    w.WriteEnd();
    w.WriteShortString("TImage");
    w.WriteShortString("");
    w.WriteEnd();
    w.WriteEnd();
    w.WriteEnd();
    return w.Bytes();
}

TEST(ComponentReader, FaultsAreReportedWithTheComponentAndPropertyPath) {
    struct Case {
        std::string stream;
        std::string message;
    };
    const auto one = [](const char* path, const Props& value) {
        return Settings([&](TComponentWriter& w) {
            w.WriteShortString(path);
            value(w);
        });
    };
    const std::string prefix = "Error reading TSSFileLocations.";
    const Case cases[] = {
        {one("TextFont.Height", [](auto& w) { w.WriteText("big"); }),
         prefix + "TextFont.Height: Invalid property value"},
        {one("lStretch", [](auto& w) { w.WriteIdent("Yes"); }),
         prefix + "lStretch: Invalid property value"},
        {one("lStretch", [](auto& w) { w.WriteInteger(1); }),
         prefix + "lStretch: Invalid property value"},
        {one("Background", [](auto& w) { w.WriteIdent("clNotAColour"); }),
         prefix + "Background: Invalid property value"},
        {one("Interval", [](auto& w) { w.WriteIdent("clRed"); }),
         prefix + "Interval: Invalid property value"},
        {one("Interval", [](auto& w) { w.WriteIntegerAs(vtInt64, 1); }),
         prefix + "Interval: Invalid property value"},
        {one("TextFont.Charset", [](auto& w) { w.WriteInteger(256); }),
         prefix + "TextFont.Charset: Invalid property value"},
        {one("TextFont.Pitch", [](auto& w) { w.WriteInteger(1); }),
         prefix + "TextFont.Pitch: Invalid property value"},
        {one("TextFont.Style", [](auto& w) { w.WriteIdent("fsBold"); }),
         prefix + "TextFont.Style: Invalid property value"},
        {one("Title", [](auto& w) { w.WriteIdent("Name"); }),
         prefix + "Title: Invalid property value"},
        {one("TextFont", [](auto& w) { w.WriteText("Arial"); }),
         prefix + "TextFont: Invalid property value"},
        {one("Unknown", [](auto& w) { w.WriteTag(TValueTag{21}); }),
         prefix + "Unknown: Invalid property value"},
        {one("Foo.Bar", [](auto& w) { w.WriteInteger(1); }),
         prefix + "Foo.Bar: Invalid property path"},
        {one("Text.Bar", [](auto& w) { w.WriteInteger(1); }),
         prefix + "Text.Bar: Invalid property path"},
        {Settings([](TComponentWriter& w) {
             w.WriteShortString("Unknown");
             for (int i = 0; i < 100000; ++i) w.WriteTag(vtList);
         }),
         prefix + "Unknown: Values nested too deeply"},
        {ComponentStream("TButton", [](auto&) {}), "Class TButton not found"},
        {WithChild(), "Invalid stream format"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.stream), c.message);
}

TEST(ComponentReader, AnyByteOfTheSignatureWrongIsNoStream) {
    const std::string good = Settings([](auto&) {});
    ASSERT_EQ(ReadError(good), "");
    for (std::size_t i = 0; i < 4; ++i) {
        std::string bad = good;
        bad[i] ^= 0x20;
        EXPECT_EQ(ReadError(bad), "Invalid stream format") << "byte " << i;
    }
}

TEST(ComponentReader, StreamCutAnywhereIsAReadErrorUnwrapped) {
    TSSFileLocations full;
    full.Title = "A title";
    full.TextFont.Style = 3;
    full.PicCommaList = {"1", "22", "333"};
    const std::string settings = WriteSettingsStream(full);
    const std::string image = WriteImageStream("TJPEGImage", SmallJpeg());
    for (const std::string* bytes : {&settings, &image})
        for (std::size_t size = 0; size < bytes->size(); ++size)
            ASSERT_EQ(ReadError(bytes->substr(0, size)), "Stream read error") << "cut at " << size;
    // Lengths that promise more than is there are refused before anything is allocated.
    const std::pair<const char*, TValueTag> lengths[] = {
        {"Title", vtLString},   {"Title", vtUtf8String}, {"Title", vtWString},
        {"Unknown", vtLString}, {"Unknown", vtBinary},   {"Unknown", vtWString},
        {"Picture", vtBinary},  // not a picture here: passed over by its length
    };
    for (const auto& [path, tag] : lengths) {
        const std::string stream = Settings([&](TComponentWriter& w) {
            w.WriteShortString(path);
            w.WriteValue(tag, std::string("\xFF\xFF\xFF\x7F") + "abc");
        });
        EXPECT_EQ(ReadError(stream), "Stream read error") << path << " " << int(tag);
    }
}

TEST(ComponentReader, GivenObjectKeepsWhatWasAppliedBeforeAFault) {
    const std::string stream = Settings([](TComponentWriter& w) {
        w.WriteShortString("Title");
        w.WriteText("kept");
        w.WriteShortString("TextFont.Height");
        w.WriteText("bad");
        w.WriteShortString("Author");
        w.WriteText("never");
    });
    TSSFileLocations settings;
    TStringStream input(stream);
    EXPECT_THROW(ReadComponent(input, settings), EReadError);
    EXPECT_EQ(settings.Title, "kept");
    EXPECT_EQ(settings.TextFont.Height, -11);
    EXPECT_EQ(settings.Author, "");
}

TEST(ComponentReader, ClassIsLookedUpOnlyWithoutAGivenObject) {
    // Into a given record the stream's class name does not matter.
    TSSFileLocations settings;
    TStringStream stream(ComponentStream("TWhatever", [](TComponentWriter& w) {
        w.WriteShortString("TITLE");
        w.WriteText("t");
    }));
    ReadComponent(stream, settings);
    EXPECT_EQ(settings.Title, "t");

    TStringStream lower(ComponentStream("timage", [](auto&) {}));
    EXPECT_EQ(ReadComponent(lower)->ClassName(), "TImage");
    EXPECT_EQ(CreateRegisteredObject("TPicture"), nullptr);
}

TEST(ComponentReader, PrefixAndComponentNameAreReadAndIgnored) {
    TComponentWriter w;
    w.WriteSignature();
    w.WritePrefix(kPrefixInherited | kPrefixChildPos | kPrefixInline, 300);
    w.WriteShortString("TImage");
    w.WriteShortString("Logo1");
    w.WriteShortString("Left");
    w.WriteInteger(12);
    w.WriteShortString("Top");
    w.WriteText("x");
    w.WriteEnd();
    w.WriteEnd();
    EXPECT_EQ(ReadError(w.Bytes()), "Error reading Logo1.Top: Invalid property value");
}

TEST(ComponentReader, ImageStreamCarriesBoundsFlagsAndAJpegPicture) {
    const std::string jpeg = SmallJpeg(16, 8);
    const auto image = ReadImage(Image([&](TComponentWriter& w) {
        w.WriteShortString("Left");
        w.WriteInteger(-5);
        w.WriteShortString("Width");
        w.WriteInteger(640);
        w.WriteShortString("Picture.Data");
        w.WriteBinary(PictureDataPayload("TJPEGImage", jpeg));
        w.WriteShortString("Stretch");
        w.WriteBoolean(true);
        w.WriteShortString("Visible");
        w.WriteBoolean(false);
    }));
    EXPECT_EQ(image->Left, -5);
    EXPECT_EQ(image->Top, 0);
    EXPECT_EQ(image->Width, 640);
    EXPECT_EQ(image->Height, 105);
    EXPECT_TRUE(image->Stretch);
    EXPECT_FALSE(image->Visible);
    const auto* graphic = dynamic_cast<const TJPEGImage*>(image->Picture.Graphic());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Data(), jpeg);
    EXPECT_EQ(graphic->Width(), 16);
    EXPECT_EQ(graphic->Height(), 8);
}

TEST(ComponentReader, PictureDataOfEachGraphicClass) {
    enum Result { NoGraphic, EmptyPicture, Decoded };
    struct Case {
        const char* what;
        std::string data;
        Result result;
    };
    const Case cases[] = {
        {"unknown class", PictureDataPayload("TPngImage", "\x89PNG"), NoGraphic},
        {"class name is case-sensitive", PictureDataPayload("tjpegimage", SmallJpeg()), NoGraphic},
        {"empty JPEG", PictureDataPayload("TJPEGImage", ""), EmptyPicture},
        {"empty bitmap", PictureDataPayload("TBitmap", ""), EmptyPicture},
        {"icon", PictureDataPayload("TIcon", std::string(70, '\x01')), EmptyPicture},
        {"empty metafile", PictureDataPayload("TMetafile", ""), EmptyPicture},
        {"metafile", PictureDataPayload("TMetafile", std::string(40, '\x02')), EmptyPicture},
        {"JPEG with bytes after it", PictureDataPayload("TJPEGImage", SmallJpeg()) + "junk",
         Decoded},
        {"bitmap", PictureDataPayload("TBitmap", EncodeBmp(*std::make_unique<TBitmap>(3, 2))),
         Decoded},
    };
    for (const auto& c : cases) {
        const auto image = ReadImage(Image([&](TComponentWriter& w) {
            w.WriteShortString("Picture.Data");
            w.WriteBinary(c.data);
            w.WriteShortString("Top");  // read from the right place after the data
            w.WriteInteger(9);
        }));
        const TGraphic* graphic = image->Picture.Graphic();
        EXPECT_EQ(graphic != nullptr, c.result != NoGraphic) << c.what;
        if (graphic) {
            EXPECT_EQ(graphic->Empty(), c.result == EmptyPicture) << c.what;
        }
        EXPECT_EQ(image->Top, 9) << c.what;
    }
}

TEST(ComponentReader, BrokenPictureDataIsReportedOnPictureData) {
    std::string cutJpeg = PictureDataPayload("TJPEGImage", SmallJpeg());
    cutJpeg.resize(cutJpeg.size() - 10);
    std::string lyingLength = PictureDataPayload("TJPEGImage", SmallJpeg());
    lyingLength += "more";
    lyingLength[12] += 8;  // the JPEG length, past the end of the data
    struct Case {
        const char* what;
        Props value;
        std::string message;
    };
    const std::string prefix = "Error reading TImage.Picture.Data: ";
    const Case cases[] = {
        {"JPEG length past the data", [&](auto& w) { w.WriteBinary(lyingLength); },
         "Stream read error"},
        {"empty data", [](auto& w) { w.WriteBinary(""); }, "Stream read error"},
        {"class name of 64 characters",
         [](auto& w) { w.WriteBinary(PictureDataPayload(std::string(64, 'T'), "")); },
         prefix + "Invalid property value"},
        {"not binary", [](auto& w) { w.WriteText("TJPEGImage"); },
         prefix + "Invalid property value"},
        {"bad JPEG header",
         [](auto& w) { w.WriteBinary(PictureDataPayload("TJPEGImage", "not a jpeg")); },
         prefix + "JPEG error #"},
        {"bad bitmap", [](auto& w) { w.WriteBinary(PictureDataPayload("TBitmap", "BMnonsense")); },
         prefix + "Bitmap image is not valid"},
    };
    for (const auto& c : cases) {
        const std::string message = ReadError(Image([&](TComponentWriter& w) {
            w.WriteShortString("Picture.Data");
            c.value(w);
        }));
        EXPECT_TRUE(message.starts_with(c.message)) << c.what << ": " << message;
    }
    // The file ends inside the JPEG bytes.
    const std::string whole = Image([&](TComponentWriter& w) {
        w.WriteShortString("Picture.Data");
        w.WriteBinary(PictureDataPayload("TJPEGImage", SmallJpeg()));
    });
    EXPECT_EQ(ReadError(whole.substr(0, whole.size() - 50)), "Stream read error");
}

}  // namespace

namespace {

TEST(ComponentReader, DamagedStreamsFailWithAnErrorAndNothingWorse) {
    TSSFileLocations settings;
    settings.Title = "Title";
    settings.TextFont.Style = 5;
    settings.PicCommaList = {"1", "2"};
    TImage image;
    image.Stretch = true;
    const std::string originals[] = {WriteSettingsStream(settings),
                                     WriteImageStream("TJPEGImage", SmallJpeg(8, 8), image),
                                     WriteImageStream("TMetafile", "meta")};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = originals[round % std::size(originals)];
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        try {
            TStringStream stream(bytes);
            ReadComponent(stream);
        } catch (const Exception&) {
        }
    }
}

}  // namespace
