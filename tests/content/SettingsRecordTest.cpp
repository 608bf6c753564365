/*
 * Checks the settings record both through its typed members and through property paths such as
 * "TextFont.Size", which are resolved to a property and then read or set as text. The Text and Set
 * helpers do this in one step, and many tests write by one route and read by the other to show
 * that both reach the same value. Covered are the defaults, the property order, the indexed list
 * accessors, the text form of each kind of value and the refusal of bad text or paths. A last test
 * covers the joining of directory and file names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/SettingsRecord.h"
#include "platform/system/Errors.h"

namespace {

// Accepts only EListError with exactly this message; any other exception escapes and fails the
// calling test. The label tells which of several actions went wrong.
void ExpectOutOfBounds(const std::function<void()>& action, const char* what) {
    try {
        action();
        ADD_FAILURE() << what << ": no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Index is out of bounds") << what;
    }
}

// Resolves the path on every call, so the result reflects changes made through the typed members
// in between.
std::string Text(TSSFileLocations& settings, std::string_view path) {
    return GetPropertyText(ResolvePropertyPath(settings.Ref(), path));
}

// Throws when the path or the text is not accepted, and leaves it to the caller to catch that.
void Set(TSSFileLocations& settings, std::string_view path, std::string_view text) {
    SetPropertyText(ResolvePropertyPath(settings.Ref(), path), text);
}

TEST(SettingsRecord, NewRecordIsEmptyWithThePlatformFont) {
    TSSFileLocations settings;
    ForEachProperty(settings.Ref(), [](const std::string& path, const TPropertyAt& at) {
        if (path.starts_with("TextFont.")) return;
        // Comparing as text lets one check serve all kinds: empty for strings and lists, "0" for
        // numbers, "False" for flags, and "clBlack" for a color of zero. The font is left out
        // because its defaults are not empty.
        EXPECT_TRUE(
            (std::set<std::string>{"", "0", "False", "clBlack"}.contains(GetPropertyText(at))))
            << path;
    });
    const TFont& font = settings.TextFont;
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color, clWindowText);
    EXPECT_EQ(font.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(font.Style, 0);
}

TEST(SettingsRecord, PropertiesAreDeclaredInStoredOrder) {
    TSSFileLocations settings;
    std::vector<std::string> paths;
    ForEachProperty(settings.Ref(),
                    [&](const std::string& path, const TPropertyAt&) { paths.push_back(path); });
    // The walk goes into the font and lists its members in place, between Text and Background,
    // with no entry for TextFont itself. Both order and spelling are compared, so moving or
    // renaming a property fails here.
    const std::vector<std::string> expected = {"Text",
                                               "TextFont.Charset",
                                               "TextFont.Color",
                                               "TextFont.Height",
                                               "TextFont.Name",
                                               "TextFont.Pitch",
                                               "TextFont.Size",
                                               "TextFont.Style",
                                               "Background",
                                               "lRandomStyle",
                                               "lRandomPic",
                                               "lClearOldImage",
                                               "lStretch",
                                               "Interval",
                                               "SoundRandom",
                                               "lSoundLoop",
                                               "lMute",
                                               "lExitMouseMove",
                                               "lExitMouseClick",
                                               "lExitKeyPress",
                                               "lShowMouseCursor",
                                               "lExitFSCommandQuit",
                                               "Title",
                                               "Author",
                                               "Email",
                                               "Web",
                                               "Ver",
                                               "LogoFileName",
                                               "LogoLayout",
                                               "LogoTransprent",
                                               "LogoFilePosition",
                                               "HookPosition",
                                               "HookSize",
                                               "EffectCommaList",
                                               "PicCommaList",
                                               "PicFileNamesCommaList",
                                               "SndCommaList",
                                               "SndFileNamesCommaList",
                                               "SndSizesCommaList",
                                               "FlashCommaList",
                                               "FlashFileNamesCommaList",
                                               "FlashSizesCommaList",
                                               "DescriptCommaList"};
    EXPECT_EQ(paths, expected);
}

TEST(SettingsRecord, IndexedAccessChecksEachAccessorsOwnList) {
    TSSFileLocations s;
    // The lists are given different lengths on purpose, so that an accessor checking its index
    // against another list's count is caught.
    Set(s, "PicCommaList", "647680,666117");
    Set(s, "EffectCommaList", "0, 5 ,x");
    Set(s, "SndCommaList", "100,200,300");
    // A blank also separates items, so a name that contains one has to be quoted.
    Set(s, "SndFileNamesCommaList", "a.wav,\"b c.wav\"");
    // Sizes may be hexadecimal with a dollar sign, have blanks around them or be negative: "$10"
    // is read as 16 and "-3" stays -3. The record hands out negative sizes as they are; extraction
    // is where they fail.
    Set(s, "SndSizesCommaList", "$10, 20 ,-3");
    Set(s, "FlashCommaList", "900");
    Set(s, "FlashFileNamesCommaList", "intro.swf");
    Set(s, "FlashSizesCommaList", "12a");

    EXPECT_EQ(s.PicCount(), 2);
    EXPECT_EQ(s.GetPicOffset(1), 666117);
    EXPECT_EQ(s.EffectCount(), 3);
    EXPECT_EQ(s.GetEffect(1), 5);
    EXPECT_EQ(s.GetEffect(2), 0);  // "x"
    EXPECT_EQ(s.SndCount(), 3);
    EXPECT_EQ(s.GetSndOffset(2), 300);
    EXPECT_EQ(s.GetSndFileName(1), "b c.wav");
    EXPECT_EQ(s.GetSndSize(0), 16);
    EXPECT_EQ(s.GetSndSize(2), -3);
    EXPECT_EQ(s.FlashCount(), 1);
    EXPECT_EQ(s.GetFlashOffset(0), 900);
    EXPECT_EQ(s.GetFlashFileName(0), "intro.swf");
    EXPECT_EQ(s.GetFlashSize(0), 0);  // "12a"

    // One index past the end and, for some accessors, -1. The last entry shows that a setter does
    // not append: writing to index 2 of a two-item list fails.
    const std::pair<const char*, std::function<void()>> outside[] = {
        {"GetPicOffset(2)", [&] { s.GetPicOffset(2); }},
        {"GetPicOffset(-1)", [&] { s.GetPicOffset(-1); }},
        {"GetEffect(3)", [&] { s.GetEffect(3); }},
        {"GetSndFileName(2)", [&] { s.GetSndFileName(2); }},  // SndCount is 3
        {"GetSndOffset(3)", [&] { s.GetSndOffset(3); }},
        {"GetSndSize(-1)", [&] { s.GetSndSize(-1); }},
        {"GetFlashOffset(1)", [&] { s.GetFlashOffset(1); }},
        {"GetFlashFileName(1)", [&] { s.GetFlashFileName(1); }},
        {"GetFlashSize(1)", [&] { s.GetFlashSize(1); }},
        {"SetPicOffset(2, 1)", [&] { s.SetPicOffset(2, 1); }},
    };
    for (const auto& [what, action] : outside) ExpectOutOfBounds(action, what);
    // The refused write has left the list as it was.
    EXPECT_EQ(Text(s, "PicCommaList"), "647680,666117");

    s.SetPicOffset(0, 931266);
    EXPECT_TRUE(Text(s, "PicCommaList").starts_with("931266,"));
}

// The largest value is 99999 * 7 = 699993. The 50,000 swaps make 200,000 indexed calls, so an
// accessor that walked the whole list each time would make this test very slow.
TEST(SettingsRecord, PictureListOfAHundredThousandReordersInPlace) {
    // Offsets of one to six digits, so that most replacements change an item's length.
    constexpr int kCount = 100000;
    std::string text;
    for (int i = 0; i < kCount; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(i * 7);
    }
    TSSFileLocations s;
    Set(s, "PicCommaList", text);
    ASSERT_EQ(s.PicCount(), kCount);
    EXPECT_EQ(s.GetPicOffset(kCount - 1), (kCount - 1) * 7);

    // Reversed by swaps, as the show's shuffle reorders it.
    for (int i = 0; i < kCount / 2; ++i) {
        // Saved before the first write, which overwrites it. The first swap puts 699993 at the
        // front and 0 at the end.
        const std::int32_t first = s.GetPicOffset(i);
        s.SetPicOffset(i, s.GetPicOffset(kCount - 1 - i));
        s.SetPicOffset(kCount - 1 - i, first);
    }
    // The expected text is built from the numbers alone, so it also shows that the list joins its
    // items without stray blanks or commas.
    std::string reversed;
    for (int i = kCount - 1; i >= 0; --i) {
        reversed += std::to_string(i * 7);
        if (i > 0) reversed += ',';
    }
    EXPECT_EQ(Text(s, "PicCommaList"), reversed);
}

// Size and Height are two views of one value, and a negative height stands for the size in points
// times 96 / 72. Size 12 gives 16, stored as -16; going back, 27 * 72 / 96 = 20.25 is shown as 20,
// and the default 11 gives 8.25, shown as 8.
TEST(SettingsRecord, FontSizeIsTheHeightInPointsAt96Dpi) {
    TSSFileLocations s;
    EXPECT_EQ(Text(s, "TextFont.Size"), "8");  // from the default height -11
    Set(s, "TextFont.Size", "12");
    EXPECT_EQ(s.TextFont.Height, -16);
    Set(s, "TextFont.Height", "-27");
    EXPECT_EQ(Text(s, "TextFont.Size"), "20");
}

TEST(SettingsRecord, EveryKindIsSetAndShownAsText) {
    struct Case {
        const char* path;
        const char* text;
        const char* shown;
    };
    // Names are matched without regard to case and shown in their declared spelling. A color with
    // a known name is shown by it, so 255 becomes clRed, as red is the low byte; others appear as
    // eight hex digits, and -1 as $FFFFFFFF, the same 32 bits. Style sets may come without
    // brackets, and lists with blanks for commas, but each is shown in one fixed form.
    const Case cases[] = {
        {"Background", "clRed", "clRed"},
        {"background", "255", "clRed"},
        {"Background", "$00123456", "$00123456"},
        {"Background", "-1", "$FFFFFFFF"},
        {"TextFont.Color", "clWindowText", "clWindowText"},
        {"lStretch", "true", "True"},
        {"lStretch", "False", "False"},
        {"Interval", " $10 ", "16"},
        {"LogoLayout", "-4", "-4"},
        {"TextFont.Style", "[fsBold, fsitalic]", "[fsBold,fsItalic]"},
        {"TextFont.Style", "fsStrikeOut", "[fsStrikeOut]"},
        {"TextFont.Style", "[]", "[]"},
        {"TextFont.Charset", "greek_charset", "GREEK_CHARSET"},
        {"TextFont.Charset", "7", "7"},
        {"TextFont.Pitch", "fpFixed", "fpFixed"},
        {"TextFont.Name", "DejaVu Sans", "DejaVu Sans"},
        {"Text", "Summer \u00E9t\u00E9", "Summer \u00E9t\u00E9"},
        {"EffectCommaList", "5, 52 118", "5,52,118"},
        {"PicFileNamesCommaList", "\"my beach.jpg\",x.jpg", "\"my beach.jpg\",x.jpg"},
    };
    for (const auto& c : cases) {
        // A new record for each case, so that no value is left over from the one before.
        TSSFileLocations s;
        Set(s, c.path, c.text);
        EXPECT_EQ(Text(s, c.path), c.shown) << c.path << " = " << c.text;
    }
}

TEST(SettingsRecord, TextThatIsNoValueOrPathIsRefusedByName) {
    struct Case {
        const char* path;
        const char* text;
    };
    // Out-of-range numbers are refused, not cut down: 256 does not fit the one-byte charset. Pitch
    // takes names only, so "2" fails, and TextFont is a group of properties that has no text of
    // its own.
    const Case cases[] = {
        {"Interval", "abc"},         {"Interval", "99999999999"},     {"lStretch", "maybe"},
        {"TextFont.Charset", "256"}, {"TextFont.Style", "[fsHeavy]"}, {"Background", "clNope"},
        {"TextFont.Pitch", "2"},     {"TextFont", "Arial"},
    };
    for (const auto& c : cases) {
        TSSFileLocations s;
        try {
            Set(s, c.path, c.text);
            ADD_FAILURE() << c.path << " = " << c.text << " accepted";
        } catch (const Exception& e) {
            // The message has to name the last part of the path, such as Charset for
            // TextFont.Charset. Without a dot rfind gives npos, and adding 1 wraps to 0, which
            // takes the whole path.
            EXPECT_NE(std::string(e.what()).find(
                          std::string(c.path).substr(std::string(c.path).rfind('.') + 1)),
                      std::string::npos)
                << e.what();
        }
    }
    // An unknown name, a step below a plain string, an unknown font member and an empty last part
    // all fail while the path is resolved, before any value is involved.
    for (const char* path : {"Nope", "Text.Name", "TextFont.Nope", "TextFont."}) {
        TSSFileLocations s;
        EXPECT_THROW(ResolvePropertyPath(s.Ref(), path), Exception) << path;
    }
}

TEST(JoinDirFile, PutsOneSeparatorBetween) {
#ifdef _WIN32
    // On Windows either slash at the end counts as a separator, and a backslash is added only when
    // neither is there. An empty directory still gets one in front of the file name.
    EXPECT_EQ(JoinDirFile("C:\\Temp", "a.wav"), "C:\\Temp\\a.wav");
    EXPECT_EQ(JoinDirFile("C:\\Temp\\", "a.wav"), "C:\\Temp\\a.wav");
    EXPECT_EQ(JoinDirFile("C:/Temp/", "a.wav"), "C:/Temp/a.wav");
    EXPECT_EQ(JoinDirFile("", "a.wav"), "\\a.wav");
#else
    // Elsewhere only the forward slash separates. A backslash is an ordinary character in a name,
    // so a directory ending in one still gets a slash.
    EXPECT_EQ(JoinDirFile("/tmp", "a.wav"), "/tmp/a.wav");
    EXPECT_EQ(JoinDirFile("/tmp/", "a.wav"), "/tmp/a.wav");
    EXPECT_EQ(JoinDirFile("/tmp/x\\", "a.wav"), "/tmp/x\\/a.wav");
    EXPECT_EQ(JoinDirFile("", "a.wav"), "/a.wav");
#endif
}

}  // namespace
