// People name transition styles by name, family, pattern, number or range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/Errors.h"
#include "transition/effects/StyleNames.h"

namespace {

// Expected lists are compared element by element, so order counts as much as content. Letter case
// and blanks around a comma make no difference, a range includes both its ends, "*" stands for any
// run of characters and "?" for one. In "wipe-left,5,4-6" the name gives 5, the number repeats it,
// and the range adds 4, skips 5 and adds 6, hence {5, 4, 6}.
TEST(StyleNames, ListsTurnIntoStyleNumbersInTheOrderGiven) {
    const struct {
        const char* list;
        std::vector<int> styles;
    } cases[] = {
        {"fade", {118}},
        {"wipe-left", {5}},
        {"WIPE-Left", {5}},
        {"0", {0}},
        {"127", {127}},
        {"5-9", {5, 6, 7, 8, 9}},
        {"9-9", {9}},
        {"swing", {119, 120, 121, 122}},
        {"scatter", {123, 124, 125, 126}},
        {"roll", {14, 15, 31, 32}},
        {"slide", {3, 4, 20, 21, 39, 40, 41, 42, 57}},
        {"wipe-*-left", {43, 44}},
        {"unstretch-centre*", {9, 26, 51}},
        {"bars-interlaced-rows-*", {60, 61, 62, 63}},
        {"smear-?op", {33}},
        {"fade, wipe-left ,dissolve", {118, 5, 127}},
        // Each style once, where it was first asked for.
        {"wipe-left,5,4-6", {5, 4, 6}},
        {"curve-ellipse-in,triangle-sweep,bars-lattice-crossing", {85, 116, 99}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseStyleList(c.list), c.styles) << c.list;
}

// The families as the style numbering groups them; a family lists its styles by number.
TEST(StyleNames, EveryFamilyHoldsTheStylesOfItsNumbering) {
    // Both ends are included, so range(110, 117) holds eight styles and range(0, 127) holds 128.
    const auto range = [](int first, int last) {
        std::vector<int> styles;
        for (int style = first; style <= last; ++style) styles.push_back(style);
        return styles;
    };
    // The parts are written group by group but a family is expected in ascending order, so the
    // joined list must be sorted: in "expand", 13 has to land between 10 and 18.
    const auto join = [](std::vector<std::vector<int>> parts) {
        std::vector<int> styles;
        for (const auto& part : parts) styles.insert(styles.end(), part.begin(), part.end());
        std::sort(styles.begin(), styles.end());
        return styles;
    };
    const struct {
        const char* family;
        std::vector<int> styles;
    } families[] = {
        {"cut", {0}},
        {"expand", join({{1, 2, 10, 18, 19, 27, 35, 36, 37, 38, 52}, {13, 30, 56}})},
        {"slide", join({{3, 4, 20, 21, 39, 40, 41, 42}, {57}})},
        {"wipe", join({{5, 6, 11, 22, 23, 28, 43, 44, 45, 46, 53}, {12, 29, 54, 55}})},
        {"unstretch", {7, 8, 9, 24, 25, 26, 47, 48, 49, 50, 51}},
        {"roll", {14, 15, 31, 32}},
        {"smear", {16, 17, 33, 34}},
        {"curve", {58, 59, 69, 70, 80, 81, 82, 83, 84, 85}},
        {"triangle", range(110, 117)},
        {"bars", join({range(60, 64), range(71, 75), range(86, 99)})},
        {"ragged", join({range(65, 68), range(76, 79), range(100, 109)})},
        {"scatter", range(123, 126)},
        {"dissolve", {127}},
        {"fade", {118}},
        {"swing", range(119, 122)},
    };
    // Gathers the expected styles of all the families to check the table itself. Once sorted they
    // must equal 0..127 exactly: a style in two families would appear twice, and one in no family
    // would leave a gap.
    std::vector<int> all;
    for (const auto& f : families) {
        EXPECT_EQ(ParseStyleList(f.family), f.styles) << f.family;
        all.insert(all.end(), f.styles.begin(), f.styles.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, range(0, 127));
}

// Each message is a fragment looked for anywhere in the exception's text, so a row pins down the
// part it cares about. "-1" must get the range message rather than be taken for an unknown name,
// and "5-200" fails on its upper end although its lower end is valid.
TEST(StyleNames, WhatNamesNoStyleIsRefusedWithTheValidRangeOrTheNearestName) {
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"128", "\"128\": style numbers are 0..127"},
        {"999", "style numbers are 0..127"},
        {"-1", "style numbers are 0..127"},
        {"5-200", "style numbers are 0..127"},
        {"9-5", "from the lower number to the higher"},
        {"wpe-left", "no style or family of that name; did you mean wipe-left?"},
        {"fdae", "did you mean fade?"},
        {"sparkle", "no style or family of that name"},
        {"zoom-*", "\"zoom-*\": matches no style name"},
        {"fade,,wipe", "an empty item in \"fade,,wipe\""},
        {"", "an empty item"},
    };
    for (const auto& c : cases) {
        try {
            ParseStyleList(c.list);
            // Reached only when the parser returned instead of throwing. The failure is recorded
            // without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.list << " was taken";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.list << ": " << e.what();
        }
    }
}

}  // namespace
