#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Random.h"
#include "saver/StyleChooser.h"

TEST(StyleChooser, TakesTheListInTurnOrDrawsFromItAndStyleZeroWithoutOne) {
    const struct {
        const char* what;
        std::vector<std::int32_t> effects;
        bool random;
        std::vector<int> styles;
        std::int32_t index;  // StyleIndex after them
        std::uint32_t seed;  // the generator afterwards, from 0
    } cases[] = {
        {"empty, in turn", {}, false, {0, 0, 0}, 0, 0},
        {"empty, at random: no draw", {}, true, {0, 0}, 0, 0},
        {"in turn", {5, 9}, false, {5, 9, 5, 9, 5}, 1, 0},
        // Random(4) from 0 gives 0, 0, 3, 0, 1, 2 (by hand from the generator's formula);
        // 260 and 300 land in the style's byte as 4 and 44, -1 as 255.
        {"at random", {7, 260, 11, 300}, true, {7, 7, 44, 7, 4, 11}, 0, 0},
        {"outside a byte", {-1, 256}, false, {255, 0, 255}, 1, 0},
    };
    for (const auto& c : cases) {
        SetRandSeed(0);
        TStyleChooser chooser(c.effects, c.random);
        std::vector<int> styles;
        for (std::size_t i = 0; i < c.styles.size(); ++i) styles.push_back(chooser.Choose());
        EXPECT_EQ(styles, c.styles) << c.what;
        EXPECT_EQ(chooser.StyleIndex(), c.index) << c.what;
        if (!c.random || c.effects.empty()) {
            EXPECT_EQ(GetRandSeed(), c.seed) << c.what;
        }
    }
}
