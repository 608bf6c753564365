/*
 * Feeds hand-built byte strings to ReadComponent and checks the objects, or the error messages,
 * that come out. Settings and Image wrap property bytes in a whole stream; ReadSettings fills a
 * record the caller supplies, ReadImage lets the reader create the object, and ReadError turns the
 * outcome into a string so that tables can hold successes and faults side by side. The tests go
 * from single values and skipped ones through prefix, signature, faults and pictures to streams
 * cut short or randomly damaged. RichSettings and JpegImage supply the larger streams for those
 * last tests, so a change to either reaches several of them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "content/ComponentReader.h"
#include "content/Image.h"
#include "content/SettingsRecord.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"

// Every stream here is written byte by byte with the tag numbers spelled out:
// 0 null, 1 list, 2/3/4 integers of 1/2/4 bytes, 5 extended, 6 short string, 7 identifier,
// 8 false, 9 true, 10 binary, 11 set, 12 long string, 13 nil, 14 collection, 15 single,
// 16 currency, 17 date, 18 wide string, 19 64-bit integer, 20 UTF-8 string.

namespace {

using namespace hand;
using namespace std::string_literals;

std::string Settings(std::string_view props) { return Stream("TSSFileLocations", props); }
std::string Image(std::string_view props) { return Stream("TImage", props); }

// Picture data: the graphic class name, then the file behind a 4-byte length.
std::string PictureData(std::string_view graphicClass, std::string_view file) {
    return Short(graphicClass) + Counted(file);
}

// Uses the overload that fills a given object, so no class lookup takes part. A reader error is
// not caught here and fails the calling test.
std::unique_ptr<TSSFileLocations> ReadSettings(const std::string& bytes) {
    TStringStream stream(bytes);
    auto settings = std::make_unique<TSSFileLocations>();
    ReadComponent(stream, *settings);
    // A value taken with too few or too many bytes can still look right by itself; leftover bytes
    // at the end give it away.
    EXPECT_EQ(stream.Remaining(), 0);
    return settings;
}

// Uses the overload that creates the object from the class name in the stream, then hands it on
// under its concrete type.
std::unique_ptr<TImage> ReadImage(const std::string& bytes) {
    TStringStream stream(bytes);
    auto object = ReadComponent(stream);
    auto* image = dynamic_cast<TImage*>(object.get());
    if (!image) throw Exception("not an image");
    // Ownership is given up only after the cast has succeeded. Released earlier, the object would
    // leak when the line above throws.
    object.release();
    return std::unique_ptr<TImage>(image);
}

// The message of the error reading `bytes` as a new object raises, or "" when none.
std::string ReadError(const std::string& bytes) {
    // Only Exception is turned into text. Anything else thrown, such as a standard library error,
    // escapes and fails the test, which the tests of damaged input rely on.
    try {
        TStringStream stream(bytes);
        ReadComponent(stream);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// Goes through the property path and its text form, so one table can check integers, colours, sets
// and lists alike.
std::string Text(TStoredObject& object, std::string_view path) {
    return GetPropertyText(ResolvePropertyPath(object.Ref(), path));
}

TEST(ComponentReader, ValuesAreReadByThePropertysKindFromEveryTagItAccepts) {
    struct Case {
        const char* path;
        // May hold several properties in a row. Cases that expect "False" or "[]" first set the
        // opposite value, since otherwise a record left untouched would pass as well.
        std::string props;
        const char* expected;
    };
    const auto one = [](const char* path, const std::string& value) { return Prop(path, value); };
    // Integers are little-endian and signed: D4 FE is 0xFED4, or 65236 - 65536 = -300, and a lone
    // FF widens to -1, which as a colour is $FFFFFFFF. Charset 255 therefore needs the two-byte
    // tag. Names match in any letter case, and a set member that is not known, like fsHeavy, is
    // dropped without an error. Byte texts are Windows-1252, so 80 is the euro sign. The wide
    // string counts units, not bytes: its 3 units are E9 and the surrogate pair D83D DE00, which
    // is U+1F600.
    const Case cases[] = {
        {"Interval", one("Interval", Value(2, "\xFF")), "-1"},
        {"Interval", one("Interval", Value(2, "\x7F")), "127"},
        {"Interval", one("Interval", Value(3, "\xD4\xFE")), "-300"},
        {"Interval", one("Interval", Value(3, "\x34\x12")), "4660"},
        {"Interval", one("Interval", Value(4, "\x78\x56\x34\x12")), "305419896"},
        {"Interval", one("Interval", Value(4, "\0\0\0\x80"s)), "-2147483648"},
        {"TextFont.Size", one("TextFont.Size", Value(2, "\x0C")), "12"},
        {"TextFont.Height", one("textfont.HEIGHT", Value(3, "\xEC\xFF")), "-20"},
        {"TextFont.Color", one("TextFont.Color", Value(7, Short("clWindowText"))), "clWindowText"},
        {"TextFont.Color", one("TextFont.Color", Value(4, "\xFF\0\0\0"s)), "clRed"},
        {"Background", one("Background", Value(2, "\xFF")), "$FFFFFFFF"},
        {"Background", one("Background", Value(7, Short("CLSKYBLUE"))), "clSkyBlue"},
        {"TextFont.Style", one("TextFont.Style", Value(11, Short("fsBold") + Byte(0))), "[fsBold]"},
        {"TextFont.Style", one("TextFont.Style", Value(11, Short("FSBOLD") + Byte(0))), "[fsBold]"},
        {"TextFont.Style",
         one("TextFont.Style", Value(11, Short("fsHeavy") + Short("fsItalic") + Byte(0))),
         "[fsItalic]"},
        {"TextFont.Style",
         one("TextFont.Style", Value(11, Short("fsStrikeOut") + Byte(0))) +
             one("TextFont.Style", Value(11, Byte(0))),
         "[]"},
        {"TextFont.Charset", one("TextFont.Charset", Value(7, Short("russian_charset"))),
         "RUSSIAN_CHARSET"},
        {"TextFont.Charset", one("TextFont.Charset", Value(3, "\xFF\0"s)), "OEM_CHARSET"},
        {"TextFont.Pitch", one("TextFont.Pitch", Value(7, Short("FPFIXED"))), "fpFixed"},
        {"lStretch", one("lStretch", Value(9)), "True"},
        {"lStretch", one("lStretch", Value(9)) + one("lStretch", Value(8)), "False"},
        {"lStretch", one("lStretch", Value(7, Short("True"))), "True"},
        {"lStretch", one("lStretch", Value(9)) + one("lStretch", Value(7, Short("false"))),
         "False"},
        {"Title", one("Title", Value(6, Short("\xE9t\xE9!"))), "\u00E9t\u00E9!"},
        {"Title", one("Title", Value(12, Counted("\x80 5"))), "\u20AC 5"},
        {"Title", one("Title", Value(20, Counted("caf\xC3\xA9"))), "caf\u00E9"},
        {"Title", one("Title", Value(20, Counted("bad\xFF"))), "bad\uFFFD"},
        {"Title", one("Title", Value(18, Counted("\xE9\0\x3D\xD8\0\xDE"s, 2))), "\u00E9\U0001F600"},
        {"EffectCommaList", one("EffectCommaList", Value(6, Short("1, 2,"))), "1,2,"},
    };
    for (const auto& c : cases) {
        // A new record for each case keeps a value set by one case from satisfying the next.
        const auto settings = ReadSettings(Settings(c.props));
        EXPECT_EQ(Text(*settings, c.path), c.expected) << c.path;
    }
}

TEST(ComponentReader, UndeclaredPropertiesOfAnyTagArePassedOver) {
    // Payloads of 'x' (120): passing over too few bytes leaves one read as a long name.
    const std::string x8(8, 'x');
    // One value for each tag, 0 to 20, with the payload length the tag implies: 10 bytes for
    // extended, 8 for currency, date and 64-bit integers, 4 for single. The wide string's count of
    // 3 stands for 6 bytes. Lists nest and each ends with a zero byte. A collection item is a list
    // of properties that may have an integer in front, as the first item has and the second has
    // not.
    const std::pair<const char*, std::string> values[] = {
        {"null", Value(0)},
        {"list", Value(1, Value(2, "x") + Value(1, Value(6, Short("in")) + Byte(0)) + Byte(0))},
        {"8-bit integer", Value(2, "x")},
        {"16-bit integer", Value(3, "xx")},
        {"32-bit integer", Value(4, "xxxx")},
        {"extended", Value(5, std::string(10, 'x'))},
        {"short string", Value(6, Short("xxx"))},
        {"identifier", Value(7, Short("clRed"))},
        {"false", Value(8)},
        {"true", Value(9)},
        {"binary", Value(10, Counted(std::string(300, 'x')))},
        {"set", Value(11, Short("a") + Short("xx") + Byte(0))},
        {"long string", Value(12, Counted("xxxxx"))},
        {"nil", Value(13)},
        {"collection",
         Value(14, Value(2, "\x03") + Byte(1) + Prop("Name", Value(6, Short("first"))) + Byte(0) +
                       Byte(1) + Prop("Items", Value(1, Value(9) + Byte(0))) + Byte(0) + Byte(0))},
        {"single", Value(15, "xxxx")},
        {"currency", Value(16, x8)},
        {"date", Value(17, x8)},
        {"wide string", Value(18, Counted("x\0x\0x\0"s, 2))},
        {"64-bit integer", Value(19, x8)},
        {"UTF-8 string", Value(20, Counted("\xC3\xA9xx"))},
    };
    for (const auto& [what, value] : values) {
        // The unknown value stands between two known properties, once at the top level and once
        // inside TextFont. Title is found only if both were passed over to the exact byte.
        const auto settings = ReadSettings(
            Settings(Prop("Interval", Value(2, "\x07")) + Prop("Unknown", value) +
                     Prop("TextFont.Unknown", value) + Prop("Title", Value(6, Short("after")))));
        // Interval comes before the unknown values, so this shows that passing them over leaves
        // what was already applied alone.
        EXPECT_EQ(settings->Interval, 7) << what;
        EXPECT_EQ(settings->Title, "after") << what;
    }
}

TEST(ComponentReader, PrefixFlagsAreEachReadAndUnknownOnesRefused) {
    struct Case {
        const char* what;
        std::string prefix;
        std::string message;
    };
    // The high four bits mark a prefix and the low ones are flags: 1 inherited, 2 child position,
    // 4 inline, so F7 is all three. Flag 2 brings a tagged integer of any of the three sizes with
    // it, here -3, 300 and 70000 (0x00011170). Bit 8 has no meaning and is refused alone (F8) as
    // well as beside known flags (FD is 8 + 4 + 1).
    const Case cases[] = {
        {"no prefix", "", ""},
        {"prefix with no flag", Byte(0xF0), ""},
        {"inherited", Byte(0xF1), ""},
        {"child position, 1 byte", Byte(0xF2) + Value(2, "\xFD"), ""},
        {"child position, 2 bytes", Byte(0xF2) + Value(3, "\x2C\x01"), ""},
        {"child position, 4 bytes", Byte(0xF2) + Value(4, "\x70\x11\x01\x00"s), ""},
        {"inline", Byte(0xF4), ""},
        {"all three", Byte(0xF7) + Value(2, "\x01"), ""},
        {"child position not an integer", Byte(0xF2) + Value(6, Short("x")),
         "Invalid stream format"},
        {"unknown flag", Byte(0xF8), "Invalid stream format"},
        {"unknown flag among known ones", Byte(0xFD) + Value(2, "\x01"), "Invalid stream format"},
    };
    for (const auto& c : cases) {
        // The prefix sits between the signature and the class name. Of the two closing zero bytes
        // the first ends the properties and the second ends the list of children.
        const std::string stream = "TPF0" + c.prefix + Short("TImage") + Short("Logo1") +
                                   Prop("Left", Value(2, "\x0C")) + Byte(0) + Byte(0);
        EXPECT_EQ(ReadError(stream), c.message) << c.what;
        if (c.message.empty()) {
            // Left comes after the prefix and both names, so 12 shows that the prefix and its
            // integer were consumed exactly.
            EXPECT_EQ(ReadImage(stream)->Left, 12) << c.what;
        }
    }
}

TEST(ComponentReader, OnlyTheOuterComponentCarriesTheSignature) {
    const std::string props = Prop("Left", Value(2, "\x0C"));
    // Ends with the zero byte of its own property list but without the one that closes its child
    // list. The streams below add that byte, which lets a second body be put in the child's place.
    const std::string body = Short("TImage") + Short("") + props + Byte(0);
    EXPECT_EQ(ReadImage("TPF0" + body + Byte(0))->Left, 12);
    // Without the signature the class name's bytes are taken for it.
    EXPECT_EQ(ReadError(body + Byte(0)), "Invalid stream format");
    // A child component has no signature of its own; content streams carry none, so a
    // child list that holds one is no stream of ours, with or without a prefix.
    EXPECT_EQ(ReadError("TPF0" + body + body + Byte(0) + Byte(0)), "Invalid stream format");
    EXPECT_EQ(ReadError("TPF0" + body + Byte(0xF1) + body + Byte(0) + Byte(0)),
              "Invalid stream format");
}

TEST(ComponentReader, AnyByteOfTheSignatureWrongIsNoStream) {
    const std::string good = Settings("");
    // Without a sound stream to start from, the errors in the loop could have some other cause
    // than the changed byte.
    ASSERT_EQ(ReadError(good), "");
    for (std::size_t i = 0; i < 4; ++i) {
        std::string bad = good;
        // Flipping this bit turns T, P and F into lower case and the digit 0 into byte 0x10, so
        // the signature is also shown to be case-sensitive.
        bad[i] ^= 0x20;
        EXPECT_EQ(ReadError(bad), "Invalid stream format") << "byte " << i;
    }
}

TEST(ComponentReader, FaultsAreReportedWithTheComponentAndPropertyPath) {
    const auto one = [](std::string_view path, const std::string& value) {
        return Settings(Prop(path, value));
    };
    // The settings streams are reported by their class; the case with a component called Logo1
    // shows that an instance name takes its place.
    const std::string prefix = "Error reading TSSFileLocations.";
    // A value can be refused although its number would fit: Interval does not take the 64-bit tag
    // even for 1, and Pitch takes a name but no integer. Charset takes integers but must fit a
    // byte, so 256 (00 01) fails. An undeclared last name is passed over, yet an undeclared or
    // plain owner, as in Foo.Bar and Text.Bar, is a path error. Tag 21 fails even on an undeclared
    // property. The run of 100000 bytes of 1 opens a list inside a list each time and has to hit
    // the depth limit.
    const std::pair<std::string, std::string> cases[] = {
        {one("TextFont.Height", Value(6, Short("big"))),
         prefix + "TextFont.Height: Invalid property value"},
        {one("lStretch", Value(7, Short("Yes"))), prefix + "lStretch: Invalid property value"},
        {one("lStretch", Value(2, "\x01")), prefix + "lStretch: Invalid property value"},
        {one("Background", Value(7, Short("clNotAColour"))),
         prefix + "Background: Invalid property value"},
        {one("Interval", Value(7, Short("clRed"))), prefix + "Interval: Invalid property value"},
        {one("Interval", Value(19, "\x01\0\0\0\0\0\0\0"s)),
         prefix + "Interval: Invalid property value"},
        {one("Interval", Value(5, std::string(10, '\0'))),
         prefix + "Interval: Invalid property value"},
        {one("Interval", Value(0)), prefix + "Interval: Invalid property value"},
        {one("TextFont.Charset", Value(3, "\x00\x01"s)),
         prefix + "TextFont.Charset: Invalid property value"},
        {one("TextFont.Pitch", Value(2, "\x01")),
         prefix + "TextFont.Pitch: Invalid property value"},
        {one("TextFont.Style", Value(7, Short("fsBold"))),
         prefix + "TextFont.Style: Invalid property value"},
        {one("Title", Value(7, Short("Name"))), prefix + "Title: Invalid property value"},
        {one("Title", Value(10, Counted("abc"))), prefix + "Title: Invalid property value"},
        {one("TextFont", Value(6, Short("Arial"))), prefix + "TextFont: Invalid property value"},
        {one("Unknown", Value(21)), prefix + "Unknown: Invalid property value"},
        {one("Foo.Bar", Value(2, "\x01")), prefix + "Foo.Bar: Invalid property path"},
        {one("Text.Bar", Value(2, "\x01")), prefix + "Text.Bar: Invalid property path"},
        {one("TextFont.Color.Red", Value(2, "\x01")),
         prefix + "TextFont.Color.Red: Invalid property path"},
        {one("Unknown", std::string(100000, '\x01')), prefix + "Unknown: Values nested too deeply"},
        {"TPF0" + Short("TImage") + Short("Logo1") + Prop("Top", Value(6, Short("x"))) + Byte(0) +
             Byte(0),
         "Error reading Logo1.Top: Invalid property value"},
        {Stream("TButton", ""), "Class TButton not found"},
        // A zero byte in a name would cut the message short.
        {one("Ti\0tle.X"s, Value(2, "\x01")), prefix + "Ti?tle.X: Invalid property path"},
        {Stream("T\0B"s, ""), "Class T?B not found"},
    };
    // The whole message is compared, so the wording, the path and the replacement of zero bytes by
    // '?' are all fixed here.
    for (const auto& [stream, message] : cases) EXPECT_EQ(ReadError(stream), message);
}

// A settings stream with a value of most kinds the record declares, and what it holds.
std::string RichSettings() {
    // The tags vary on purpose: short, long and UTF-8 text, a set, an identifier, an integer, a
    // boolean and a comma list. Interval is 88 13 00 00, that is 0x1388 = 5000. ExpectRichSettings
    // must be changed together with this.
    return Settings(
        Prop("Title", Value(6, Short("A title"))) +
        Prop("TextFont.Style", Value(11, Short("fsBold") + Short("fsUnderline") + Byte(0))) +
        Prop("TextFont.Color", Value(7, Short("clRed"))) +
        Prop("Interval", Value(4, "\x88\x13\0\0"s)) + Prop("lRandomPic", Value(9)) +
        Prop("PicCommaList", Value(12, Counted("1,22,333"))) +
        Prop("Author", Value(20, Counted("\xC3\xA9"))));
}

// Checks the C++ fields directly instead of their property texts. Style is a bit mask: fsBold is
// bit 0 and fsUnderline bit 2, so 1 + 4 = 5.
void ExpectRichSettings(const TSSFileLocations& settings) {
    EXPECT_EQ(settings.Title, "A title");
    EXPECT_EQ(settings.TextFont.Style, 5);
    EXPECT_EQ(settings.TextFont.Color, 0x0000FFu);
    EXPECT_EQ(settings.Interval, 5000);
    EXPECT_TRUE(settings.lRandomPic);
    EXPECT_EQ(settings.PicCommaList, (TStringList{"1", "22", "333"}));
    EXPECT_EQ(settings.Author, "\u00E9");
}

std::string JpegImage(const std::string& jpeg) {
    // Two lengths are nested here: the binary value's own and, after the class name, that of the
    // JPEG file. Tests that shorten this stream leave both as they were.
    return Image(Prop("Stretch", Value(9)) +
                 Prop("Picture.Data", Value(10, Counted(PictureData("TJPEGImage", jpeg)))));
}

TEST(ComponentReader, StreamCutAnywhereIsAReadErrorUnwrapped) {
    // Each proper prefix is tried, from the empty stream to one lacking just the final zero byte.
    // The message must be the bare one: unlike a bad value, running out of data is not given a
    // component and property path. ASSERT stops at the first bad cut, since later ones would
    // mostly repeat it.
    for (const std::string& bytes : {RichSettings(), JpegImage(SmallJpeg())})
        for (std::size_t size = 0; size < bytes.size(); ++size)
            ASSERT_EQ(ReadError(bytes.substr(0, size)), "Stream read error") << "cut at " << size;
    // Lengths that promise more than is there are refused before anything is allocated.
    const std::pair<const char*, int> lengths[] = {
        {"Title", 12},   {"Title", 20},   {"Title", 18},   {"Unknown", 12}, {"Unknown", 10},
        {"Unknown", 18}, {"Unknown", 20}, {"Picture", 10},  // not a picture here: passed over by
                                                            // its length
    };
    for (const auto& [path, tag] : lengths) {
        // The length is 0x7FFFFFFF with three bytes behind it. For tag 18 it counts two-byte
        // units, so the size in bytes, 4294967294, no longer fits a signed 32-bit integer. The
        // literal is split because a, b and c are hex digits and would otherwise be taken into the
        // \x7F escape.
        const std::string stream = Settings(Prop(path, Value(tag,
                                                             "\xFF\xFF\xFF\x7F"
                                                             "abc")));
        EXPECT_EQ(ReadError(stream), "Stream read error") << path << " " << tag;
    }
}

TEST(ComponentReader, GivenObjectKeepsWhatWasAppliedBeforeAFault) {
    const std::string stream = Settings(Prop("Title", Value(6, Short("kept"))) +
                                        Prop("TextFont.Height", Value(6, Short("bad"))) +
                                        Prop("Author", Value(6, Short("never"))));
    // Declared outside the throwing call, so that its state can be looked at afterwards.
    TSSFileLocations settings;
    TStringStream input(stream);
    // The type is checked here, where the other tests compare messages.
    EXPECT_THROW(ReadComponent(input, settings), EReadError);
    EXPECT_EQ(settings.Title, "kept");
    // Properties are applied one by one as they are read. The refused Height keeps the -11 a new
    // record starts with, and Author, which follows the fault, is not reached.
    EXPECT_EQ(settings.TextFont.Height, -11);
    EXPECT_EQ(settings.Author, "");
}

TEST(ComponentReader, ClassIsLookedUpOnlyWithoutAGivenObject) {
    // Into a given record the stream's class name does not matter.
    TSSFileLocations settings;
    // The property name is in capitals as well, and still finds Title.
    TStringStream stream(Stream("TWhatever", Prop("TITLE", Value(6, Short("t")))));
    ReadComponent(stream, settings);
    EXPECT_EQ(settings.Title, "t");

    TStringStream lower(Stream("timage", ""));
    // The lookup ignores letter case, and the object answers with the declared spelling, not the
    // one in the stream.
    EXPECT_EQ(ReadComponent(lower)->ClassName(), "TImage");
    TStringStream upper(Stream("TSSFILELOCATIONS", ""));
    EXPECT_EQ(ReadComponent(upper)->ClassName(), "TSSFileLocations");
    // An unknown class gives null at this level; it is ReadComponent that turns a failed lookup
    // into the "not found" error.
    EXPECT_EQ(CreateRegisteredObject("TPicture"), nullptr);
}

TEST(ComponentReader, ImageStreamCarriesBoundsFlagsAndAJpegPicture) {
    const std::string jpeg = SmallJpeg(16, 8);
    // The picture stands between Width and the flags, so Stretch and Visible also show that
    // reading goes on at the right byte after it. FB is -5 and 80 02 is 0x0280 = 640.
    const auto image =
        ReadImage(Image(Prop("Left", Value(2, "\xFB")) + Prop("Width", Value(3, "\x80\x02")) +
                        Prop("Picture.Data", Value(10, Counted(PictureData("TJPEGImage", jpeg)))) +
                        Prop("Stretch", Value(9)) + Prop("Visible", Value(8))));
    EXPECT_EQ(image->Left, -5);
    // Top and Height are not in the stream: 0 and 105 are what a new image starts with.
    EXPECT_EQ(image->Top, 0);
    EXPECT_EQ(image->Width, 640);
    EXPECT_EQ(image->Height, 105);
    EXPECT_TRUE(image->Stretch);
    EXPECT_FALSE(image->Visible);
    const auto* graphic = dynamic_cast<const TJPEGImage*>(image->Picture.Graphic());
    // The cast gives null for another class or for no graphic, so this has to stop the test before
    // the pointer is used.
    ASSERT_NE(graphic, nullptr);
    // The file is kept byte for byte and not encoded again.
    EXPECT_EQ(graphic->Data(), jpeg);
    EXPECT_EQ(graphic->Width(), 16);
    EXPECT_EQ(graphic->Height(), 8);
}

TEST(ComponentReader, PictureDataOfEachGraphicClass) {
    // NoGraphic means the picture holds a null pointer; EmptyPicture means it holds a graphic of
    // the named class with nothing in it.
    enum Result { NoGraphic, EmptyPicture, Decoded };
    struct Case {
        const char* what;
        std::string data;
        Result result;
        // Stays empty for the NoGraphic cases, where there is no graphic whose class could be
        // compared.
        std::string_view graphicClass = "";
    };
    // Data of a class that is not taken up is dropped without an error, and the image still loads.
    // The graphic class must match exactly, unlike component and property names. A metafile's
    // length includes its own 4 bytes, so 2C is 44 = 4 + 40, and an icon has no length at all.
    // Bytes after the JPEG's stated length are ignored.
    const Case cases[] = {
        {"unknown class", Short("TPngImage") + "\x89PNG", NoGraphic},
        {"class name is case-sensitive", PictureData("tjpegimage", SmallJpeg()), NoGraphic},
        {"empty JPEG", PictureData("TJPEGImage", ""), EmptyPicture, "TJPEGImage"},
        {"empty bitmap", PictureData("TBitmap", ""), EmptyPicture, "TBitmap"},
        {"icon", Short("TIcon") + std::string(70, '\x01'), NoGraphic},
        {"empty metafile", Short("TMetafile") + "\x04\0\0\0"s, NoGraphic},
        {"metafile", Short("TMetafile") + "\x2C\0\0\0"s + std::string(40, '\x02'), NoGraphic},
        {"JPEG with bytes after it", PictureData("TJPEGImage", SmallJpeg()) + "junk", Decoded,
         "TJPEGImage"},
        {"bitmap", PictureData("TBitmap", EncodeBmp(*std::make_unique<TBitmap>(3, 2))), Decoded,
         "TBitmap"},
    };
    for (const auto& c : cases) {
        const auto image = ReadImage(Image(Prop("Picture.Data", Value(10, Counted(c.data))) +
                                           // read from the right place after the data
                                           Prop("Top", Value(2, "\x09"))));
        const TGraphic* graphic = image->Picture.Graphic();
        EXPECT_EQ(graphic != nullptr, c.result != NoGraphic) << c.what;
        // A missing graphic has already been reported by the check above; the guard keeps that
        // failure from becoming a null access.
        if (graphic) {
            EXPECT_EQ(graphic->ClassName(), c.graphicClass) << c.what;
            EXPECT_EQ(graphic->Empty(), c.result == EmptyPicture) << c.what;
        }
        EXPECT_EQ(image->Top, 9) << c.what;
    }
}

TEST(ComponentReader, BrokenPictureDataIsReportedOnPictureData) {
    const std::string jpeg = SmallJpeg();
    std::string cutJpeg = PictureData("TJPEGImage", jpeg);
    // Only the data is shortened. The JPEG's inner length still names the full size, while the
    // outer length is computed later from the cut string and is right.
    cutJpeg.resize(cutJpeg.size() - 10);
    // The JPEG's length reaches 4 bytes past the end of the data.
    const std::string lyingLength = Short("TJPEGImage") + Le(jpeg.size() + 4, 4) + jpeg;
    struct Case {
        const char* what;
        std::string value;
        std::string message;
    };
    const std::string prefix = "Error reading TImage.Picture.Data: ";
    // Running past the end of the picture data gives the bare read error, just as the end of the
    // stream does. Data that is all there but unacceptable is reported with the component and
    // path.
    const Case cases[] = {
        {"JPEG length past the data", Value(10, Counted(lyingLength)), "Stream read error"},
        {"JPEG cut short", Value(10, Counted(cutJpeg)), "Stream read error"},
        {"empty data", Value(10, Counted("")), "Stream read error"},
        {"class name of 64 characters", Value(10, Counted(PictureData(std::string(64, 'T'), ""))),
         prefix + "Invalid property value"},
        {"not binary", Value(6, Short("TJPEGImage")), prefix + "Invalid property value"},
        {"bad JPEG header", Value(10, Counted(PictureData("TJPEGImage", "not a jpeg"))),
         prefix + "JPEG error #"},
        {"bad bitmap", Value(10, Counted(PictureData("TBitmap", "BMnonsense"))),
         prefix + "Bitmap image is not valid"},
    };
    for (const auto& c : cases) {
        const std::string message = ReadError(Image(Prop("Picture.Data", c.value)));
        // Compares the beginning only, because a JPEG error goes on with a number that this test
        // does not fix.
        EXPECT_TRUE(message.starts_with(c.message)) << c.what << ": " << message;
    }
    // The file ends inside the JPEG bytes.
    const std::string whole = JpegImage(jpeg);
    // Here the outer length also promises more than the stream holds, whereas in the table it was
    // the inner one alone.
    EXPECT_EQ(ReadError(whole.substr(0, whole.size() - 50)), "Stream read error");
}

// Whether `message` is one the reader raises for data it cannot take.
bool IsReaderError(std::string_view message) {
    // These two come without a path, so they have to match in full.
    if (message == "Invalid stream format" || message == "Stream read error") return true;
    // The name in between is not checked, since damage can turn it into any bytes.
    if (message.starts_with("Class ")) return message.ends_with(" not found");
    if (!message.starts_with("Error reading ")) return false;
    // Takes the last ": " because a damaged property name may contain one too. When there is none,
    // npos + 2 wraps round to 1, and the rest of the message matches no known cause.
    const std::string_view cause = message.substr(message.rfind(": ") + 2);
    for (const std::string_view known : {"Invalid property value", "Invalid property path",
                                         "Values nested too deeply", "Bitmap image is not valid"})
        if (cause == known) return true;
    const std::string_view jpeg = "JPEG error #";
    // At least one digit must follow and nothing but digits: "JPEG error #7" passes, "JPEG error
    // #" and "JPEG error #7x" do not.
    return cause.starts_with(jpeg) && cause.size() > jpeg.size() &&
           cause.find_first_not_of("0123456789", jpeg.size()) == std::string_view::npos;
}

TEST(ComponentReader, DamagedStreamsFailWithAnErrorAndNothingWorse) {
    const std::string jpeg = SmallJpeg(8, 8);
    const std::string originals[] = {
        RichSettings(), JpegImage(jpeg),
        Image(Prop("Picture.Data", Value(10, Counted(Short("TMetafile") + "\x08\0\0\0meta"s))))};
    // The undamaged streams read back to what was written.
    ExpectRichSettings(*ReadSettings(originals[0]));
    const auto image = ReadImage(originals[1]);
    EXPECT_TRUE(image->Stretch);
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*image->Picture.Graphic()).Data(), jpeg);
    EXPECT_EQ(ReadImage(originals[2])->Picture.Graphic(), nullptr);

    // The seed is fixed and the standard defines this generator's sequence, so a round number from
    // a failure can be reproduced.
    std::mt19937 rng(11);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        // The three originals take turns, giving 1000 rounds each.
        std::string bytes = originals[round % std::size(originals)];
        // Overwrites 1 to 4 bytes at random places. The places may coincide and a new byte may
        // equal the old one, so a round can change less than that, or nothing.
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        std::unique_ptr<TStoredObject> object;
        try {
            TStringStream stream(bytes);
            object = ReadComponent(stream);
        } catch (const Exception& e) {
            // Being refused is fine as long as the message is one of the reader's own. Other
            // exception types are not caught and end the test.
            EXPECT_TRUE(IsReaderError(e.what())) << "round " << round << ": " << e.what();
            continue;
        }
        ASSERT_NE(object, nullptr) << "round " << round;
        const std::string_view name = object->ClassName();
        // A damaged class name must not produce some third class; a mere change of letter case
        // still finds the same one.
        EXPECT_TRUE(name == "TSSFileLocations" || name == "TImage") << name;
        ++read;
    }
    // Damage the reader passes over (a changed letter in a text) still reads.
    EXPECT_GT(read, 0);
}

}  // namespace
