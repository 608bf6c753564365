/*
 * Checks the writer in two ways. Objects are written and read back with ReadBack, which shows that
 * no value is lost; then the bytes are compared with strings spelled out by hand, because reader
 * and writer could share a mistake that a round trip would not show. PropertyTexts flattens an
 * object into path and text pairs, so that whole objects can be compared at once. Single pieces
 * come first, then a complete settings stream, then images with their pictures.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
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
using namespace std::string_literals;

// Keyed by path, so two objects compare equal whatever order the properties are visited in. An
// image also yields a Picture.Data entry, which some callers must remove before comparing.
std::map<std::string, std::string> PropertyTexts(const TStoredObject& object) {
    std::map<std::string, std::string> texts;
    ForEachProperty(object.Ref(), [&](const std::string& path, const TPropertyAt& at) {
        texts[path] = GetPropertyText(at);
    });
    return texts;
}

// Sets the bounds and leaves the flags and the picture as a new image has them.
TImage ImageAt(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    TImage image;
    image.Left = left;
    image.Top = top;
    image.Width = width;
    image.Height = height;
    return image;
}

template <class T>
std::unique_ptr<T> ReadBack(const std::string& bytes) {
    // Reads by class lookup, so the class name in the stream is tested along with the values.
    TStringStream stream(bytes);
    auto object = ReadComponent(stream);
    EXPECT_EQ(stream.Remaining(), 0);
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) throw Exception("wrong class");
    // Released after the cast is known to have worked; until then the first pointer still frees
    // the object if the throw is taken.
    object.release();
    return std::unique_ptr<T>(typed);
}

TEST(ComponentWriter, SettingsReadBackAsTheSameRecord) {
    TSSFileLocations settings;
    // The values lie where a shorter form no longer does: 128 and -129 do not fit a signed byte,
    // -40000 does not fit two, and 300 characters exceed a one-byte length. In the comma lists a
    // blank forces quotes, a quote inside an item is doubled and a trailing comma adds an empty
    // last item. A lone pair of quotes is a list with one empty item, which is not the same as an
    // empty list.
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
    // Gives the flags a mix of values by the length of their path: lMute has 5 letters and becomes
    // True, lStretch has 8 and becomes False. All alike, flags mixed up with each other would go
    // unnoticed.
    ForEachProperty(settings.Ref(), [](const std::string& path, const TPropertyAt& at) {
        if (at.Prop->Kind == TPropKind::pkBoolean)
            SetPropertyText(at, path.size() % 2 ? "True" : "False");
    });

    const auto back = ReadBack<TSSFileLocations>(WriteSettingsStream(settings));
    EXPECT_EQ(PropertyTexts(*back), PropertyTexts(settings));
}

TEST(ComponentWriter, IntegersAndTextsKeepTheirValueWhateverTagTheyNeed) {
    // Both sides of each limit between one, two and four bytes, and the ends of the 32-bit range.
    for (const std::int32_t value :
         {0, -1, 127, 128, -128, -129, 32767, 32768, -32769, INT32_MIN, INT32_MAX}) {
        TSSFileLocations settings;
        settings.Interval = value;
        EXPECT_EQ(ReadBack<TSSFileLocations>(WriteSettingsStream(settings))->Interval, value);
    }
    // A one-byte length reaches 255, so 256 characters need the long form. The last two texts are
    // not ASCII, and U+1F600 also lies outside the 16-bit range.
    for (const std::string& text : {std::string(), std::string(255, 'a'), std::string(256, 'b'),
                                    std::string("\u00E9\u20AC"), std::string("\U0001F600")}) {
        TSSFileLocations settings;
        settings.Text = text;
        EXPECT_EQ(ReadBack<TSSFileLocations>(WriteSettingsStream(settings))->Text, text);
    }
}

// The expectations below are written from the format, tag numbers and all, never through
// the tag table the writer shares with the reader.

TEST(ComponentWriter, EachPieceIsWrittenAsTheFormatFixesIt) {
    using namespace hand;
    using Write = std::function<void(TComponentWriter&)>;
    // Lives outside the table because the WriteSet case captures it by reference and runs later,
    // in the loop.
    const std::string_view members[] = {"fsBold", "fsItalic"};
    // WriteInteger and WriteText choose the tag themselves, the smallest that holds the value,
    // while the As forms keep the tag they are given, so 5 as vtInt16 takes two bytes. -129 is
    // 0xFF7F, stored as 7F FF. The text of é, the euro sign and ! has length 3 in Windows-1252 and
    // also in 16-bit units, but 6 in UTF-8 (2 + 3 + 1). Literals with zero bytes need the s
    // suffix, or they would end at the first zero.
    const std::pair<Write, std::string> cases[] = {
        {[](auto& w) { w.WriteSignature(); }, "TPF0"},
        {[](auto& w) { w.WriteEnd(); }, Byte(0)},
        {[](auto& w) { w.WriteShortString("Left"); }, "\x04Left"},
        {[](auto& w) { w.WritePrefix(kPrefixInherited); }, "\xF1"},
        {[](auto& w) { w.WritePrefix(kPrefixChildPos, 300); }, "\xF2\x03\x2C\x01"},
        {[](auto& w) { w.WritePrefix(kPrefixInline); }, "\xF4"},
        {[](auto& w) { w.WriteInteger(0); }, Value(2, Byte(0))},
        {[](auto& w) { w.WriteInteger(127); }, Value(2, "\x7F")},
        {[](auto& w) { w.WriteInteger(-128); }, Value(2, "\x80")},
        {[](auto& w) { w.WriteInteger(128); }, Value(3, "\x80\0"s)},
        {[](auto& w) { w.WriteInteger(-129); }, Value(3, "\x7F\xFF")},
        {[](auto& w) { w.WriteInteger(32767); }, Value(3, "\xFF\x7F")},
        {[](auto& w) { w.WriteInteger(32768); }, Value(4, "\0\x80\0\0"s)},
        {[](auto& w) { w.WriteInteger(INT32_MIN); }, Value(4, "\0\0\0\x80"s)},
        {[](auto& w) { w.WriteIntegerAs(vtInt16, 5); }, Value(3, "\x05\0"s)},
        {[](auto& w) { w.WriteIntegerAs(vtInt64, -2); },
         Value(19, "\xFE" + std::string(7, '\xFF'))},
        {[](auto& w) { w.WriteBoolean(false); }, Value(8)},
        {[](auto& w) { w.WriteBoolean(true); }, Value(9)},
        {[](auto& w) { w.WriteIdent("clRed"); }, Value(7, Short("clRed"))},
        {[](auto& w) { w.WriteText("abc"); }, Value(6, Short("abc"))},
        {[](auto& w) { w.WriteText(std::string(256, 'a')); },
         Value(12, "\0\x01\0\0"s + std::string(256, 'a'))},
        {[](auto& w) { w.WriteText("\u00E9"); }, Value(20, "\x02\0\0\0\xC3\xA9"s)},
        {[](auto& w) { w.WriteTextAs(vtString, "\u00E9\u20AC!"); }, Value(6, "\x03\xE9\x80!")},
        {[](auto& w) { w.WriteTextAs(vtLString, "\u00E9\u20AC!"); },
         Value(12, "\x03\0\0\0\xE9\x80!"s)},
        {[](auto& w) { w.WriteTextAs(vtWString, "\u00E9\u20AC!"); },
         Value(18, "\x03\0\0\0\xE9\0\xAC\x20!\0"s)},
        {[](auto& w) { w.WriteTextAs(vtUtf8String, "\u00E9\u20AC!"); },
         Value(20, "\x06\0\0\0\xC3\xA9\xE2\x82\xAC!"s)},
        {[](auto& w) { w.WriteBinary("xyz"); }, Value(10, "\x03\0\0\0xyz"s)},
        {[&](auto& w) { w.WriteSet(members); },
         Value(11, Short("fsBold") + Short("fsItalic") + Byte(0))},
    };
    for (const auto& [write, expected] : cases) {
        // A new writer for each case, so Bytes() holds that piece alone. It also shows that a
        // piece can be written without a signature before it.
        TComponentWriter writer;
        write(writer);
        EXPECT_EQ(writer.Bytes(), expected);
    }
    // Every tag by its number.
    const TValueTag tags[] = {vtNull,    vtList,  vtInt8,       vtInt16,  vtInt32,    vtExtended,
                              vtString,  vtIdent, vtFalse,      vtTrue,   vtBinary,   vtSet,
                              vtLString, vtNil,   vtCollection, vtSingle, vtCurrency, vtDate,
                              vtWString, vtInt64, vtUtf8String};
    // The position in the array is the expected number, so the order of the entries is itself the
    // expectation.
    for (int number = 0; number < static_cast<int>(std::size(tags)); ++number) {
        TComponentWriter writer;
        writer.WriteTag(tags[number]);
        EXPECT_EQ(writer.Bytes(), Byte(number)) << "tag " << number;
    }
}

TEST(ComponentWriter, SettingsStreamHoldsEveryStoredPropertyInDeclaredOrder) {
    using namespace hand;
    // Chosen so that the stream contains integers of each width, named and unnamed colours, and
    // short, long and UTF-8 text. What is not set here stays at its default and is expected in the
    // stream all the same.
    TSSFileLocations settings;
    settings.Text = "Caption";
    settings.TextFont.Charset = 128;
    settings.TextFont.Color = 0x123456;
    settings.TextFont.Height = -40000;
    settings.TextFont.Name = "DejaVu Serif";
    settings.TextFont.Pitch = fpVariable;
    // Bits 0 and 3, 1 + 8: fsBold and fsStrikeOut.
    settings.TextFont.Style = 9;
    settings.Background = 0x8000000F;
    settings.lRandomStyle = true;
    settings.Interval = 300;
    settings.SoundRandom = 2;
    settings.Title = std::string(300, 'T');
    settings.Author = "\u00E9";
    settings.Ver = "photo";
    settings.LogoLayout = 4;
    settings.LogoTransprent = true;
    settings.LogoFilePosition = INT32_MAX;
    settings.HookSize = -129;
    settings.PicCommaList = {"647680", "666117"};
    settings.SndFileNamesCommaList = {"a b.wav"};
    settings.DescriptCommaList = {""};
    const std::string no = Value(8), yes = Value(9), zero = Value(2, Byte(0));
    // An empty text is still written, as a short string of length zero; an empty list gives the
    // same bytes.
    const std::string empty = Value(6, Byte(0));
    // The order is part of the expectation, so a property added to or moved in the record needs
    // the same change here. A colour with a name is written as an identifier, and 0x123456, which
    // has none, as an integer. Height -40000 is 0xFFFF63C0, stored as C0 63 FF FF.
    const std::pair<const char*, std::string> stored[] = {
        {"Text", Value(6, Short("Caption"))},
        {"TextFont.Charset", Value(7, Short("SHIFTJIS_CHARSET"))},
        {"TextFont.Color", Value(4, "\x56\x34\x12\0"s)},
        {"TextFont.Height", Value(4, "\xC0\x63\xFF\xFF")},
        {"TextFont.Name", Value(6, Short("DejaVu Serif"))},
        {"TextFont.Pitch", Value(7, Short("fpVariable"))},
        // Size is the height in points: it is not stored.
        {"TextFont.Style", Value(11, Short("fsBold") + Short("fsStrikeOut") + Byte(0))},
        {"Background", Value(7, Short("clBtnFace"))},
        {"lRandomStyle", yes},
        {"lRandomPic", no},
        {"lClearOldImage", no},
        {"lStretch", no},
        {"Interval", Value(3, "\x2C\x01")},
        {"SoundRandom", Value(2, "\x02")},
        {"lSoundLoop", no},
        {"lMute", no},
        {"lExitMouseMove", no},
        {"lExitMouseClick", no},
        {"lExitKeyPress", no},
        {"lShowMouseCursor", no},
        {"lExitFSCommandQuit", no},
        {"Title", Value(12, "\x2C\x01\0\0"s + std::string(300, 'T'))},
        {"Author", Value(20, "\x02\0\0\0\xC3\xA9"s)},
        {"Email", empty},
        {"Web", empty},
        {"Ver", Value(6, Short("photo"))},
        {"LogoFileName", empty},
        {"LogoLayout", Value(2, "\x04")},
        {"LogoTransprent", yes},
        {"LogoFilePosition", Value(4, "\xFF\xFF\xFF\x7F")},
        {"HookPosition", zero},
        {"HookSize", Value(3, "\x7F\xFF")},
        {"EffectCommaList", empty},
        {"PicCommaList", Value(6, Short("647680,666117"))},
        {"PicFileNamesCommaList", empty},
        {"SndCommaList", empty},
        {"SndFileNamesCommaList", Value(6, Short("\"a b.wav\""))},
        {"SndSizesCommaList", empty},
        {"FlashCommaList", empty},
        {"FlashFileNamesCommaList", empty},
        {"FlashSizesCommaList", empty},
        {"DescriptCommaList", Value(6, Short("\"\""))},
    };
    std::string props;
    for (const auto& [path, value] : stored) props += Prop(path, value);
    // Comparing the complete stream also catches a property that is missing, doubled or written
    // without being expected.
    EXPECT_EQ(WriteSettingsStream(settings), Stream("TSSFileLocations", props));
}

TEST(ComponentWriter, ImageStreamsAreWrittenByteForByte) {
    using namespace hand;
    // One bound for each integer width and sign: 10 and -20 (EC) take one byte, 300 takes two and
    // 70000, 0x00011170, takes four.
    TImage bounds = ImageAt(10, -20, 300, 70000);
    bounds.Stretch = true;
    bounds.Visible = false;
    const std::string no = Value(8);
    const std::string boundsAndFlags[] = {
        Prop("Left", Value(2, "\x0A")),
        Prop("Top", Value(2, "\xEC")),
        Prop("Width", Value(3, "\x2C\x01")),
        Prop("Height", Value(4, "\x70\x11\x01\0"s)),
        Prop("AutoSize", no),
        Prop("Center", no),
        Prop("Proportional", no),
        Prop("Stretch", Value(9)),
        Prop("Transparent", no),
        Prop("Visible", no),
    };
    std::string props;
    for (const auto& prop : boundsAndFlags) props += prop;
    // The picture data of each graphic class: its name, then the file as the class keeps it.
    const std::pair<const char*, std::string> data[] = {
        {"TJPEGImage", Short("TJPEGImage") + "\x04\0\0\0file"s},
        {"TBitmap", Short("TBitmap") + "\x04\0\0\0file"s},
        {"TMetafile", Short("TMetafile") + "\x08\0\0\0file"s},  // its length counts itself
        {"TIcon", Short("TIcon") + "file"},
    };
    // The payload is just the word "file", so this also shows that the content is passed through
    // without being decoded. Picture.Data comes last here, after the flags.
    for (const auto& [graphicClass, payload] : data)
        EXPECT_EQ(WriteImageStream(graphicClass, "file", bounds),
                  Stream("TImage", props + Prop("Picture.Data", Value(10, Counted(payload)))))
            << graphicClass;

    // A picture held by the image goes where the picture is declared, after the bounds.
    const std::string jpeg = SmallJpeg(4, 4);
    // WriteComponentStream places the picture between Height and AutoSize, unlike WriteImageStream
    // above, so the expected bytes cannot be shared. The untouched bounds show a new image's
    // defaults: width and height 105 (0x69), and Visible as the one flag that is on.
    TImage withJpeg;
    withJpeg.Picture.SetGraphic(std::make_unique<TJPEGImage>(jpeg));
    const std::string expected =
        Prop("Left", Value(2, Byte(0))) + Prop("Top", Value(2, Byte(0))) +
        Prop("Width", Value(2, "\x69")) + Prop("Height", Value(2, "\x69")) +
        Prop("Picture.Data", Value(10, Counted(Short("TJPEGImage") + Counted(jpeg)))) +
        Prop("AutoSize", no) + Prop("Center", no) + Prop("Proportional", no) + Prop("Stretch", no) +
        Prop("Transparent", no) + Prop("Visible", Value(9));
    EXPECT_EQ(WriteComponentStream(withJpeg), Stream("TImage", expected));
}

TEST(ComponentWriter, ImageStreamsCarryTheirGraphicAndBounds) {
    TImage bounds = ImageAt(10, -20, 30, 40);
    // Both flags are set against their defaults, so a value that was not carried over would show.
    bounds.Transparent = true;
    bounds.Visible = false;
    const std::string jpeg = SmallJpeg(12, 6);
    const auto image = ReadBack<TImage>(WriteImageStream("TJPEGImage", jpeg, bounds));
    auto expected = PropertyTexts(bounds);
    auto got = PropertyTexts(*image);
    // The bounds image holds no picture while the one read back does, so this entry has to differ.
    // The picture is compared separately below.
    expected.erase("Picture.Data");
    got.erase("Picture.Data");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*image->Picture.Graphic()).Data(), jpeg);

    // A graphic held in memory is stored as its own file.
    auto bitmap = MakeGradient(5, 3);
    TImage withBitmap;
    // The image takes ownership of the clone; the original stays here to be compared with the
    // result.
    withBitmap.Picture.SetGraphic(bitmap->Clone());
    const auto bitmapBack = ReadBack<TImage>(WriteComponentStream(withBitmap));
    const auto& decoded = dynamic_cast<const TBitmap&>(*bitmapBack->Picture.Graphic());
    // Not one channel may differ, as the bitmap has to survive storage without loss.
    EXPECT_EQ(MaxChannelDifference(decoded, *bitmap), 0);

    TImage withJpeg;
    withJpeg.Picture.SetGraphic(std::make_unique<TJPEGImage>(jpeg));
    const auto jpegBack = ReadBack<TImage>(WriteComponentStream(withJpeg));
    // Comparing the file's bytes is stricter than comparing pixels: it shows that the JPEG was not
    // encoded anew on the way.
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*jpegBack->Picture.Graphic()).Data(), jpeg);
}

}  // namespace
