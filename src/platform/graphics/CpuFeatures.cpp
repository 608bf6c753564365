/*
 * Settles which SIMD level the pixel kernels use, in three steps that each start from the one
 * before: processor detection, the environment's ceiling, and the level in force. Each step sits
 * in a function-local static, so the first query runs the whole chain and later changes to the
 * environment have no effect. Only the last can still change, through an atomic.
 */
#include "platform/graphics/CpuFeatures.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Indexed by the enum's value in both directions, so the order must match SimdLevel.
constexpr std::string_view kNames[] = {"portable", "ssse3", "avx2", "avx512"};

SimdLevel Detect() {
#ifdef TOLVEX_X86_KERNELS
    __builtin_cpu_init();
    // Tested from the highest level down, since the first match wins.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return SimdLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    if (__builtin_cpu_supports("ssse3")) return SimdLevel::Ssse3;
#endif
    return SimdLevel::Portable;
}

SimdLevel ReadCeiling() {
    const SimdLevel machine = MachineSimdLevel();
    const char* wanted = std::getenv("TOLVEX_SIMD");
    if (!wanted) return machine;
    const std::optional<SimdLevel> level = ParseSimdLevel(wanted);
    if (!level) {
        std::fprintf(stderr,
                     "TOLVEX_SIMD=%s is not a level (portable, ssse3, avx2, avx512); using %s\n",
                     wanted, std::string(SimdLevelName(machine)).c_str());
        return machine;
    }
    // With "avx512" asked for on an AVX2 machine, min picks Avx2.
    return std::min(*level, machine);
}

std::atomic<SimdLevel>& InForce() {
    static std::atomic<SimdLevel> level{SimdCeiling()};
    return level;
}

}  // namespace

SimdLevel MachineSimdLevel() {
    static const SimdLevel level = Detect();
    return level;
}

SimdLevel SimdCeiling() {
    static const SimdLevel level = ReadCeiling();
    return level;
}

// Relaxed order suffices because the level publishes no other data.
SimdLevel SimdLevelInForce() { return InForce().load(std::memory_order_relaxed); }

SimdLevel SetSimdLevel(SimdLevel level) {
    const SimdLevel held = std::min(level, SimdCeiling());
    InForce().store(held, std::memory_order_relaxed);
    return held;
}

std::string_view SimdLevelName(SimdLevel level) { return kNames[static_cast<int>(level)]; }

std::optional<SimdLevel> ParseSimdLevel(std::string_view name) {
    const auto* found = std::ranges::find(kNames, name);
    if (found == std::end(kNames)) return std::nullopt;
    return static_cast<SimdLevel>(found - std::begin(kNames));
}
