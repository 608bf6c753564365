#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap;

// Rows as the system takes a 24-bit picture: each row starting on a 4-byte boundary, with no
// gap between rows.
std::ptrdiff_t DibStride(int width);

// The first `rows` rows of `bitmap` in that layout, top row first: its own pixels when they
// already are so, else a copy in `scratch`.
const std::uint8_t* DibRows(const TBitmap& bitmap, int rows, std::vector<std::uint8_t>& scratch);
