// main() of the test programs with vector paths. ctest runs each once per level through
// TOLVEX_SIMD; a level this machine lacks ends the run as skipped rather than quietly
// testing a lower one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/CpuFeatures.h"

namespace {

constexpr int kSkipped = 77;  // SKIP_RETURN_CODE of the ctest entries

std::string Name(SimdLevel level) { return std::string(SimdLevelName(level)); }

}  // namespace

int main(int argc, char** argv) {
    if (const char* wanted = std::getenv("TOLVEX_SIMD")) {
        const auto level = ParseSimdLevel(wanted);
        if (!level) {
            std::printf("TOLVEX_SIMD=%s is not a level\n", wanted);
            return EXIT_FAILURE;
        }
        if (*level > MachineSimdLevel()) {
            std::printf("skipped: %s asked for, this machine offers up to %s\n", wanted,
                        Name(MachineSimdLevel()).c_str());
            return kSkipped;
        }
        if (SimdLevelInForce() != *level) {
            std::printf("TOLVEX_SIMD=%s did not take: %s in force\n", wanted,
                        Name(SimdLevelInForce()).c_str());
            return EXIT_FAILURE;
        }
    }
    std::printf("SIMD level in force: %s\n", Name(SimdLevelInForce()).c_str());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
