#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// One row of a scaled copy: pixel k of `out` (3 bytes each) becomes the pixel in column
// columns[k] of the source row `in`, of which `inBytes` bytes may be read. Every column
// must lie inside the row.
void CopyScaledRow(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                   std::span<const int> columns);

// The same without vector instructions: the result the fast path must match.
void CopyScaledRowPortable(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                           std::span<const int> columns);
