#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/system/Random.h"

namespace {

// Restores the program-wide seed so that other tests see the state they expect.
class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = GetRandSeed(); }
    void TearDown() override { SetRandSeed(saved_); }

  private:
    std::uint32_t saved_ = 0;
};

TEST_F(RandomTest, SequenceFromSeedZeroIsExact) {
    SetRandSeed(0);
    std::vector<std::int32_t> values;
    for (int i = 0; i < 8; ++i) values.push_back(Random(100));
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 3, 86, 20, 27, 67, 31, 16}));
    EXPECT_EQ(GetRandSeed(), 694906232u);
}

TEST_F(RandomTest, RangeTakesTheHighWordOfSeedTimesN) {
    // One call per n, each on the next state of the sequence from seed 0.
    struct Case {
        std::int32_t n;
        std::int32_t expected;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {10, 8}, {1000, 202}, {2147483647, 586093958}};
    SetRandSeed(0);
    for (const auto& c : cases) EXPECT_EQ(Random(c.n), c.expected) << "n = " << c.n;
}

TEST_F(RandomTest, ZeroGivesZeroButStillAdvances) {
    SetRandSeed(0);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(GetRandSeed(), 1u);
    EXPECT_EQ(Random(100), 3);  // the second value of the sequence
}

// Milliseconds since midnight UTC: the system clock counts days of exactly 86,400 s.
std::uint32_t MillisecondOfDayUtc() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(now.count() % 86'400'000);
}

TEST_F(RandomTest, RandomizeSeedsWithMillisecondsOfTheDay) {
    for (const std::uint32_t previous : {0u, 0xFFFFFFFFu, 86'399'999u}) {
        SetRandSeed(previous);
        const std::uint32_t before = MillisecondOfDayUtc();
        Randomize();
        const std::uint32_t seed = GetRandSeed();
        const std::uint32_t after = MillisecondOfDayUtc();
        SCOPED_TRACE(::testing::Message() << "before " << before << ", after " << after);
        if (before <= after) {
            EXPECT_GE(seed, before);
            EXPECT_LE(seed, after);
        } else {  // midnight passed during the call
            EXPECT_TRUE(seed >= before || seed <= after) << seed;
            EXPECT_LT(seed, 86'400'000u);
        }
        if (before != previous && after != previous) {
            EXPECT_NE(seed, previous);
        }
    }
}

}  // namespace
