#pragma once
#include <optional>
#include <string_view>

// The vector instructions the pixel kernels may use, each level holding the ones below it.
enum class SimdLevel { Portable, Ssse3, Avx2, Avx512 };

// Only x86 compilers know the target-attributed kernels; elsewhere everything is portable.
#if defined(__x86_64__) || defined(__i386__)
#define TOLVEX_X86_KERNELS 1
#endif

// What the processor offers, detected once.
SimdLevel MachineSimdLevel();
// The machine's level lowered by TOLVEX_SIMD (portable, ssse3, avx2 or avx512), read once.
// A value above the machine's level is held down to it; an unknown one is ignored with a
// message on stderr.
SimdLevel SimdCeiling();
// The level every kernel asks before choosing its path: the ceiling unless a test set it.
SimdLevel SimdLevelInForce();
// For tests: sets the level in force, held down to the ceiling; returns the level now in force.
SimdLevel SetSimdLevel(SimdLevel level);

std::string_view SimdLevelName(SimdLevel level);
std::optional<SimdLevel> ParseSimdLevel(std::string_view name);
