/*
 * Holds TextExtent to the exact numbers FreeType gives for DejaVu Sans. ReferenceFace supplies the
 * expected advance, ascent and descent at an em height, and the tests put the same text through
 * TextExtent as UTF-8. Further tests cover the meaning of the height's sign, the size and width
 * limits, malformed bytes, and use from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/FontOf.h"
#include "platform/text/TextOut.h"
#include "platform/text/freetype/ReferenceFace.h"

namespace {

TEST(TextExtent, AdvanceAndLineHeightAreTheFacesAtTheEmHeight) {
    for (const int em : {1, 8, 11, 16, 37, 100, 1000}) {
        SCOPED_TRACE(em);
        const ReferenceFace ref(em);
        const TFont font = FontOf("DejaVu Sans", -em);
        // The empty text expects a width of 0 but still the full line height.
        for (const auto& [utf8, text] :
             {std::pair<std::string, std::u32string>{"", U""},
              {"H", U"H"},
              {"Hello, world", U"Hello, world"},
              {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", U"\u00e9t\u00e9 \u20ac"}}) {
            SCOPED_TRACE(utf8);
            EXPECT_EQ(TextExtent(font, utf8),
                      (TSize{ref.Advance(text), ref.Ascent() + ref.Descent()}));
        }
    }
}

TEST(TextExtent, PositiveHeightIsTheLineHeight) {
    for (const int height : {12, 16, 20, 33, 200}) {
        const int cy = TextExtent(FontOf("DejaVu Sans", height), "x").Height();
        EXPECT_GE(cy, height);
        EXPECT_LE(cy, height + 1);  // ascent and descent each round up
        // The same number taken as an em height gives a taller line, because this face's ascent
        // and descent together exceed its em.
        EXPECT_GT(TextExtent(FontOf("DejaVu Sans", -height), "x").Height(), cy) << height;
    }
}

TEST(TextExtent, ZeroHeightIsTheDefaultHugeSizesAreCappedHugeWidthsSaturate) {
    // A height of 0 has to measure as an em of 11 pixels.
    const ReferenceFace standard(11);
    EXPECT_EQ(TextExtent(FontOf("DejaVu Sans", 0), "W").Height(),
              standard.Ascent() + standard.Descent());
    const ReferenceFace ref(kMaxTextPixels);
    const int capped = ref.Ascent() + ref.Descent();
    // The first value is one step past the cap. INT_MIN has no positive counterpart in an int, so
    // plain negation would overflow, and INT_MAX arrives as a line height instead of an em.
    for (const int height : {-kMaxTextPixels - 1, -100000, INT_MIN, INT_MAX})
        EXPECT_LE(TextExtent(FontOf("DejaVu Sans", height), "W").Height(), capped + 1) << height;
    // Far more than 2^31 pixels of advance.
    const std::string text(4'000'000, 'W');
    EXPECT_EQ(TextExtent(FontOf("DejaVu Sans", -kMaxTextPixels), text).Width(), INT_MAX);
}

TEST(TextExtent, BytesThatAreNotUtf8MeasureAsReplacementCharacters) {
    const ReferenceFace ref(20);
    const TFont font = FontOf("DejaVu Sans", -20);
    // The pair with the zero byte gives its length explicitly, since a plain literal would end at
    // that byte; the zero must be measured like any other character.
    for (const auto& [bytes, text] : {
             std::pair<std::string, std::u32string>{"\xFF", U"\uFFFD"},
             {"A\xC3", U"A\uFFFD"},        // cut short at the end
             {"\xE2\x82Z", U"\uFFFDZ"},    // cut short before a letter
             {"\xED\xA0\x80", U"\uFFFD"},  // a surrogate
             {"\xC0\xAF", U"\uFFFD"},      // overlong
             {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
             {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
         }) {
        EXPECT_EQ(TextExtent(font, bytes).Width(), ref.Advance(text)) << bytes;
    }
}

TEST(TextExtent, MissingCharactersTakeTheMissingGlyphBox) {
    const ReferenceFace ref(24);
    // With the flag set the character is ignored and glyph 0 is rendered.
    const int box = ref.Render(0, true).Advance;
    // These bytes are well-formed UTF-8, so the box is expected and not U+FFFD.
    EXPECT_EQ(TextExtent(FontOf("DejaVu Sans", -24), "\xF4\x8F\xBF\xBD").Width(), box);  // U+10FFFD
}

}  // namespace

TEST(TextExtent, SeveralThreadsShareTheFaces) {
    // More sizes than faces are kept, so the threads keep opening and dropping faces under
    // one another.
    constexpr int kSizes = 12;
    // Filled before the threads start and only read by them, so it needs no lock.
    std::vector<int> expected;
    for (int em = 10; em < 10 + kSizes; ++em) {
        const ReferenceFace ref(em);
        expected.push_back(ref.Ascent() + ref.Descent());
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // As 5 and 12 share no factor, each thread goes through all twelve sizes, in the
                // order 0, 5, 10, 3 and so on for t = 0. Adding t makes the threads ask for
                // different sizes at the same step.
                const int k = (i * 5 + t) % kSizes;
                // Entry k belongs to an em of 10 + k. Mismatches are only counted here and checked
                // once the threads have been joined.
                wrong +=
                    TextExtent(FontOf("DejaVu Sans", -10 - k), "Quick").Height() != expected[k];
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}
