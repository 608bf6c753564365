/*
 * Checks that SIMD level names convert both ways and that the level in force can be changed at run
 * time only up to a ceiling. The second test changes state that outlives each call, so its steps
 * depend on their order.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/graphics/CpuFeatures.h"

namespace {

TEST(CpuFeatures, LevelNamesReadBackAndOthersAreRefused) {
    struct Case {
        const char* name;
        std::optional<SimdLevel> level;
    };
    const Case cases[] = {
        {"portable", SimdLevel::Portable},
        {"ssse3", SimdLevel::Ssse3},
        {"avx2", SimdLevel::Avx2},
        {"avx512", SimdLevel::Avx512},
        {"AVX2", std::nullopt},
        {"sse2", std::nullopt},
        {"", std::nullopt},
        {"avx512bw", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSimdLevel(c.name), c.level) << c.name;
        // A refused name has no level to dereference or to turn back into text.
        if (c.level) {
            EXPECT_EQ(SimdLevelName(*c.level), c.name);
        }
    }
}

// The hook lowers the level and raises it again, never past what the environment and the
// machine allow.
TEST(CpuFeatures, TheHookStaysUnderTheCeiling) {
    const SimdLevel ceiling = SimdCeiling();
    EXPECT_LE(ceiling, MachineSimdLevel());
    EXPECT_EQ(SimdLevelInForce(), ceiling);
    EXPECT_EQ(SetSimdLevel(SimdLevel::Portable), SimdLevel::Portable);
    EXPECT_EQ(SimdLevelInForce(), SimdLevel::Portable);
    // Asking for the highest level yields the ceiling, which also undoes the lowering above for
    // whatever runs later in this process.
    EXPECT_EQ(SetSimdLevel(SimdLevel::Avx512), ceiling);
    EXPECT_EQ(SimdLevelInForce(), ceiling);
}

}  // namespace
