/*
 * Checks the order in which a TPictureSequence yields picture offsets, what a peek can foresee and
 * when the list is reshuffled. A step of the show is Take followed by Advance; Next looks ahead
 * without changing anything. The index may rest one past the last picture, and the next Take is
 * what wraps it, reshuffling first if shuffling is on. The tests watch the seed of the shared
 * random generator to tell whether a draw took place.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/system/Random.h"
#include "saver/PictureSequence.h"

namespace {

// The generator's step and its inverse, written out from its formula.
std::uint32_t Forward(std::uint32_t seed) { return seed * 134775813u + 1u; }
// Undoes one step: subtracts the 1 that was added last, then multiplies by the inverse. Back(1) is
// 0, just as Forward(0) is 1. Unsigned arithmetic wraps at 2^32, which is the modulus the formula
// needs.
std::uint32_t Back(std::uint32_t seed) {
    constexpr std::uint32_t kInverse = 3645876429u;  // 134775813 * 3645876429 = 1 mod 2^32
    return (seed - 1u) * kInverse;
}

}  // namespace

TEST(PictureSequence, TakeWrapsPastTheEndAndPeeksNeitherDrawNorMove) {
    using O = std::optional<std::int32_t>;
    const struct {
        const char* what;
        std::vector<std::int32_t> offsets;
        bool shuffle;
        int advanced;         // Advance calls before the peek
        // Empty where the answer depends on a shuffle still to come. With three shuffled pictures
        // and the index at 1, Next(0) and Next(1) are 20 and 30, and Next(2) lies beyond the wrap.
        std::vector<O> next;  // Next(0), Next(1), ...
    } cases[] = {
        {"the stored order", {10, 20, 30}, false, 0, {10, 20, 30, 10, 20}},
        {"past the end, before the wrap", {10, 20, 30}, false, 3, {10, 20, 30, 10}},
        {"shuffled: known up to the wrap", {10, 20, 30}, true, 1, {20, 30, {}, {}}},
        {"shuffled, past the end", {10, 20, 30}, true, 3, {{}, {}}},
        {"one picture shuffles into itself", {10}, true, 1, {10, 10}},
        {"no pictures", {}, false, 0, {{}, {}}},
    };
    for (const auto& c : cases) {
        SetRandSeed(0);
        TPictureSequence seq(c.offsets, c.shuffle);
        for (int i = 0; i < c.advanced; ++i) seq.Advance();
        // Read after the Advance calls, so the comparison below covers the peeks alone.
        const std::uint32_t seed = GetRandSeed();
        for (std::size_t k = 0; k < c.next.size(); ++k)
            EXPECT_EQ(seq.Next(static_cast<std::int32_t>(k)), c.next[k]) << c.what << ", " << k;
        EXPECT_EQ(GetRandSeed(), seed) << c.what << ": a peek draws nothing";
        EXPECT_EQ(seq.PicIndex(), c.advanced) << c.what;
    }
}

TEST(PictureSequence, InOrderThePicturesRunRoundAndThePeekAgreesWithTheTake) {
    TPictureSequence seq({10, 20, 30}, false);
    std::vector<std::int32_t> taken, indexes;
    for (int i = 0; i < 7; ++i) {
        const auto peek = seq.Next();
        taken.push_back(seq.Take());
        EXPECT_EQ(peek, taken.back()) << i;
        seq.Advance();
        indexes.push_back(seq.PicIndex());
    }
    EXPECT_EQ(taken, (std::vector<std::int32_t>{10, 20, 30, 10, 20, 30, 10}));
    // The index reaches 3, one past the last place, and stays there until the next Take brings it
    // back to 0 and Advance makes it 1.
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3, 1}));
}

TEST(PictureSequence, ShuffleReseedsThenSwapsEachPlaceWithADrawFromTheWholeList) {
    for (const std::vector<std::int32_t>& offsets :
         {std::vector<std::int32_t>{10}, {10, 20}, {10, 20, 30, 40, 50}, {10, 20, 10, 40}}) {
        const auto n = static_cast<std::uint32_t>(offsets.size());
        TPictureSequence seq(offsets, true);
        seq.ShufflePictures();
        // Back to the seed the clock gave, then forward again swapping by hand.
        std::uint32_t seed = GetRandSeed();
        // The shuffle makes one draw for each place, so n steps back from the present seed lead to
        // the one it started from.
        for (std::uint32_t i = 0; i < n; ++i) seed = Back(seed);
        EXPECT_LT(seed, 24u * 60 * 60 * 1000) << n << ": reseeded from the time of day";
        std::vector<std::int32_t> expected = offsets;
        for (std::size_t i = 0; i < n; ++i) {
            seed = Forward(seed);
            // The upper 32 bits of seed * n give a place from 0 to n - 1: a seed of 0x80000000
            // with n = 5 gives 2. The product is formed in 64 bits because it would overflow in
            // 32. A place may be swapped with itself.
            std::swap(expected[i], expected[(std::uint64_t{seed} * n) >> 32]);
        }
        EXPECT_EQ(seq.Order(), expected) << n;
        EXPECT_EQ(seq.StoredNumber(offsets.back()),
                  offsets.size() == 4 ? 4 : static_cast<std::int32_t>(n))
            << "numbered as stored";
        EXPECT_EQ(seq.StoredNumber(10), 1) << "a picture named twice: its first entry";
    }
}

TEST(PictureSequence, AShuffledListDrawsOnlyWhenTheStepAfterTheLastTakesItsTurn) {
    TPictureSequence seq({10, 20, 30}, true);
    // Set after construction, so that whatever changes the seed from here on comes from the steps
    // below.
    SetRandSeed(0);
    for (int i = 0; i < 3; ++i) {
        seq.Take();
        seq.Advance();
    }
    EXPECT_EQ(GetRandSeed(), 0u) << "no draw within the round, nor on passing its end";
    seq.Take();
    EXPECT_NE(GetRandSeed(), 0u) << "the wrap reshuffled";
    // Take wraps the index but does not move past the picture it returns; that is left to Advance.
    EXPECT_EQ(seq.PicIndex(), 0);
}
