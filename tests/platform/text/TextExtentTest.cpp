/*
 * Checks text measuring through relations between results, not through fixed pixel counts, so
 * nothing here depends on one rendering engine's metrics. Each test builds a font record, measures
 * with TextExtent and compares the size with that of another text, another height or a limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/text/FontOf.h"
#include "platform/text/TextOut.h"

namespace {

TEST(TextExtent, GrowsWithTheTextAndTheSize) {
    const TFont font = FontOf("DejaVu Sans", -14);
    const std::string text = "Summer by the sea";
    int previous = 0;
    // Each prefix must be wider than the one before it, so a space has to add width as a letter
    // does.
    for (std::size_t n = 1; n <= text.size(); ++n) {
        const int cx = TextExtent(font, text.substr(0, n)).Width();
        EXPECT_GT(cx, previous) << n;
        previous = cx;
    }
    TSize smaller{0, 0};
    for (const int height : {-6, -9, -14, -30, -72}) {
        const TSize extent = TextExtent(FontOf("DejaVu Sans", height), text);
        EXPECT_GT(extent.Width(), smaller.Width()) << height;
        EXPECT_GT(extent.Height(), smaller.Height()) << height;
        smaller = extent;
    }
}

TEST(TextExtent, ZeroHeightHugeSizesAndHugeWidthsStayBounded) {
    TFont standard;
    standard.Name = "DejaVu Sans";
    // A height of 0 must measure like a font record whose height was never set.
    EXPECT_EQ(TextExtent(FontOf("DejaVu Sans", 0), "Wg"), TextExtent(standard, "Wg"));
    const int capped = TextExtent(FontOf("DejaVu Sans", -kMaxTextPixels), "W").Height();
    for (const int height : {-kMaxTextPixels - 1, -100000, INT_MIN, INT_MAX})
        EXPECT_LE(TextExtent(FontOf("DejaVu Sans", height), "W").Height(), capped + 1) << height;
    // Far more than 2^31 pixels of advance.
    const std::string text(4'000'000, 'W');
    // At 4,000,000 letters an advance of 537 pixels already passes INT_MAX (2,148,000,000 against
    // 2,147,483,647), so the width has to stop at the limit.
    EXPECT_EQ(TextExtent(FontOf("DejaVu Sans", -kMaxTextPixels), text).Width(), INT_MAX);
}

TEST(TextExtent, BadUtf8MeasuresAsTheReplacementCharacter) {
    const TFont font = FontOf("DejaVu Sans", -20);
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // A sequence cut short or a surrogate counts as one replacement character, but the five-byte
    // form counts as one for each byte.
    for (const auto& [bytes, same] : {
             std::pair<std::string, std::string>{"\xFF", r},
             {"A\xC3", "A" + r},      // cut short at the end
             {"\xE2\x82Z", r + "Z"},  // cut short before a letter
             {"\xED\xA0\x80", r},     // a surrogate
             {"\xF8\x88\x80\x80\x80", r + r + r + r + r},
         }) {
        EXPECT_EQ(TextExtent(font, bytes).Width(), TextExtent(font, same).Width()) << bytes;
        // Without this, two widths of 0 would pass as equal.
        EXPECT_GT(TextExtent(font, bytes).Width(), 0) << bytes;
    }
}

TEST(TextExtent, AnyFontNameFindsARealFace) {
    for (const char* name : {"MS Sans Serif", "No Such Font At All", "", "Arial:bold-12"}) {
        const TSize extent = TextExtent(FontOf(name, -16), "Caption");
        EXPECT_GT(extent.Width(), 0) << name;
        EXPECT_GT(extent.Height(), 0) << name;
    }
}

}  // namespace
