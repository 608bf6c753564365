/*
 * Checks the order in which a TMusicQueue hands out piece numbers, and when it draws from the
 * random generator. The generator is shared by the whole program, so a test sets its seed before
 * Start and can then predict the pieces or read the seed back to detect a draw. Start comes before
 * the first Take, because the piece that repeats is chosen there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Random.h"
#include "saver/MusicQueue.h"

TEST(MusicQueue, ThePiecesFollowInTurnAtRandomOrOnePieceOverAndOver) {
    // The draws of Random(3) are worked out by hand from the generator's formula: from seed 7
    // they are 0, 2, 0, 2, 0; from 12345 the first is 1.
    const struct {
        const char* what;
        std::int32_t count;
        std::int32_t stored;  // SoundRandom as stored
        std::uint32_t seed;
        std::vector<std::int32_t> pieces;
        // The index has already moved on from the piece just taken, and wraps at the next take: a
        // single piece leaves 1, which equals the count, not 0.
        std::int32_t index;  // SoundIndex after them
    } cases[] = {
        {"in turn", 3, 1, 0, {0, 1, 2, 0, 1, 2, 0}, 1},
        {"an unknown value plays in turn", 3, 0, 0, {0, 1, 2, 0}, 1},
        {"at random, repeats possible", 3, 2, 7, {0, 2, 0, 2, 0}, 1},
        {"one piece drawn at the start", 3, 3, 12345, {1, 1, 1}, 1},
        {"a single piece", 1, 1, 0, {0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SetRandSeed(c.seed);
        TMusicQueue queue(c.count, SoundRandomOf(c.stored));
        queue.Start();
        std::vector<std::int32_t> pieces;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) pieces.push_back(queue.Take());
        EXPECT_EQ(pieces, c.pieces) << c.what;
        EXPECT_EQ(queue.SoundIndex(), c.index) << c.what;
    }
}

TEST(MusicQueue, StartDrawsOnlyForOnePieceOverAndOverEvenFromAnEmptyList) {
    const struct {
        std::int32_t count, stored;
        bool draws;
    } cases[] = {{0, 3, true}, {3, 3, true}, {3, 2, false}, {3, 1, false}, {0, 7, false}};
    for (const auto& c : cases) {
        SetRandSeed(0);
        TMusicQueue(c.count, SoundRandomOf(c.stored)).Start();
        // One step of the generator takes 0 to 0 * 134775813 + 1 = 1, so a seed of 1 means exactly
        // one draw and 0 means none. The case {0, 3} shows that an empty list still uses up its
        // draw.
        EXPECT_EQ(GetRandSeed(), c.draws ? 1u : 0u) << c.count << ", " << c.stored;
    }
}

TEST(MusicQueue, OnlyTwoAndThreeAreOrdersOfTheirOwn) {
    const std::pair<std::int32_t, TSoundRandom> cases[] = {{-1, srInOrder},  {0, srInOrder},
                                                           {1, srInOrder},   {2, srRandom},
                                                           {3, srRepeatOne}, {4, srInOrder}};
    for (const auto& [stored, order] : cases) EXPECT_EQ(SoundRandomOf(stored), order) << stored;
}
