/*
 * Feeds lists of pointer positions to a TMouseMoveRule and checks which movements end the show,
 * which reference point is left and how many movements are still to be skipped. The rule carries
 * its state from one movement to the next, so the order of the positions matters and each case
 * starts with a fresh rule. A second test drops the reference half-way and checks that measuring
 * begins anew.
 */
#include <gtest/gtest.h>

#include <vector>

#include "saver/MouseMoveRule.h"

TEST(MouseMoveRule, MeasuresFromTheReferenceOnBothAxesAndSkipsAfterAnAttempt) {
    const struct {
        const char* what;
        int attemptAt;  // an exit attempt before this movement; -1: none
        std::vector<TPoint> moves;
        std::vector<bool> ends;
        TPoint reference;  // afterwards
        std::int32_t skipLeft;
    } cases[] = {
        {"the first movement only sets the reference", -1, {{500, 400}}, {false}, {500, 400}, 0},
        {"three on both axes ends", -1, {{500, 400}, {503, 403}}, {false, true}, {503, 403}, 0},
        {"one axis alone, or two pixels, does not; the reference stays",
         -1,
         {{500, 400}, {600, 402}, {502, 700}, {498, 398}, {503, 401}, {497, 397}},
         {false, false, false, false, false, true},
         {497, 397},
         0},
        {"five movements skipped whatever their size, then measured from the old reference",
         1,
         {{500, 400}, {900, 10}, {10, 900}, {0, 0}, {700, 700}, {9, 9}, {502, 402}, {503, 403}},
         {false, false, false, false, false, false, false, true},
         {503, 403},
         0},
        {"skipping counts down one a movement", 0, {{1, 1}, {9, 9}}, {false, false}, {-1, -1}, 3},
    };
    for (const auto& c : cases) {
        TMouseMoveRule rule;
        std::vector<bool> ends;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            // The attempt comes before the movement of the same index. With 1, (500, 400) becomes
            // the reference, the next five movements are skipped, (502, 402) is two pixels off and
            // (503, 403) ends the show.
            if (static_cast<int>(i) == c.attemptAt) rule.SkipAfterExitAttempt();
            ends.push_back(rule.Moved(c.moves[i]));
        }
        EXPECT_EQ(ends, c.ends) << c.what;
        EXPECT_EQ((TPoint{rule.LastMouseX(), rule.LastMouseY()}), c.reference) << c.what;
        EXPECT_EQ(rule.MouseSkipCount(), c.skipLeft) << c.what;
    }
}

TEST(MouseMoveRule, ForgettingTheReferenceMakesTheNextMovementSetIt) {
    TMouseMoveRule rule;
    rule.Moved({10, 10});
    rule.Forget();
    // This is 90 pixels from (10, 10) on both axes, so it would end the show if the old reference
    // still counted.
    EXPECT_FALSE(rule.Moved({100, 100}));
    EXPECT_EQ(rule.LastMouseX(), 100);
    // Three to the right and three up: the distance counts in either direction.
    EXPECT_TRUE(rule.Moved({103, 97}));
}
