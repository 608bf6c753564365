/*
 * Checks the lenient integer parser, the conversions between UTF-8, Windows-1252 and UTF-16LE, and
 * a case-blind comparison against literal inputs and results. Mappings that can be reversed are
 * tried in both directions; input that is malformed or has no counterpart is tried one way, since
 * its replacement cannot lead back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/system/TextCodecs.h"

namespace {

TEST(StrToInt, IsLenientAboutBlanksAndRadixButNotAboutJunk) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // A decimal must fit a signed 32-bit integer, while hex digits may fill all 32 bits and wrap:
    // $FFFFFFFF gives -1, but $100000000 needs a 33rd bit and gives 0.
    const Case cases[] = {
        {"42", 42},
        {" -12 ", -12},
        {"+7", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"0x1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"99999999999", 0},
        {"$100000000", 0},
        {"12a", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"0x", 0},
        {"1 2", 0},
        {"٣", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToIntLenient(c.text), c.expected) << c.text;
    EXPECT_EQ(StrToIntDef("junk", -5), -5);
}

TEST(TextConversion, Windows1252MapsItsHighBytesToUnicode) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x80", "\u20AC"},  // euro sign
        {"\xE9t\xE9", "\u00E9t\u00E9"},
        {"\x9F", "\u0178"},  // Y with diaeresis
        {"\x81", "\u0081"},  // unused byte passes through as its C1 control
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
    // One question mark stands for the whole character, not one for each of its three UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1252("\u4E2D x"), "? x");  // no Windows-1252 form
}

TEST(TextConversion, Utf16AndMalformedInputBecomeValidUtf8) {
    // The length is passed because the third byte is NUL, where a plain C string would end.
    const std::string pair("\x3D\xD8\x00\xDE", 4);  // U+1F600 as a surrogate pair
    EXPECT_EQ(Utf16LeToUtf8(pair), "\U0001F600");
    EXPECT_EQ(Utf8ToUtf16Le("\U0001F600"), pair);
    EXPECT_EQ(Utf16LeToUtf8(std::string("\xE9\x00\x00\xD8", 4)), "\u00E9\uFFFD");  // lone high half
    EXPECT_EQ(Utf16LeToUtf8(std::string("A\x00\x42", 3)), "A");  // odd trailing byte dropped
    EXPECT_EQ(SanitizeUtf8("a\xC3"), "a\uFFFD");                 // cut-off sequence
    EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\uFFFD");               // overlong form
    EXPECT_EQ(SanitizeUtf8("\u00E9\u20AC"), "\u00E9\u20AC");
}

TEST(SameText, IgnoresAsciiLetterCaseOnly) {
    EXPECT_TRUE(SameText("fsBold", "FSBOLD"));
    EXPECT_FALSE(SameText("fsBold", "fsBol"));
    EXPECT_FALSE(SameText("\u00E9", "\u00C9"));
}

}  // namespace
