/*
 * Draws a whole number into a bitmap as square dots, taking each digit's rows from a bit table.
 * DrawNumber and NumberWidth both count four dots per character, so that figure must change in
 * both.
 */
#include <string>

#include "Render.h"

namespace {

// 3 x 5 dots per digit, one row per entry, the leftmost dot in the highest of 3 bits.
constexpr unsigned char Glyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Clips pixel by pixel, so a dot partly outside the bitmap keeps its visible part.
void Dot(TBitmap& b, int x, int y, int scale, std::uint32_t rgb) {
    for (int j = y; j < y + scale; ++j)
        for (int i = x; i < x + scale; ++i) {
            if (i < 0 || j < 0 || i >= b.Width() || j >= b.Height()) continue;
            std::uint8_t* p = b.ScanLine(j) + 3 * i;
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
}

}  // namespace

// A character takes three dots and a gap, and the last gap is dropped: 42 at scale 2 gives 2 * 4 *
// 2 - 2 = 14.
int NumberWidth(int number, int scale) {
    return static_cast<int>(std::to_string(number).size()) * 4 * scale - scale;
}

int DrawNumber(TBitmap& bitmap, int x, int y, int number, int scale, std::uint32_t rgb) {
    const std::string digits = std::to_string(number);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A minus sign has no glyph: it leaves a blank cell, which the width still counts.
        if (digits[k] < '0' || digits[k] > '9') continue;
        const auto& glyph = Glyphs[digits[k] - '0'];
        const int left = x + static_cast<int>(k) * 4 * scale;
        // The mask 4 >> col goes from left to right, so a row of 6 lights the left and middle
        // dots.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    Dot(bitmap, left + col * scale, y + row * scale, scale, rgb);
    }
    return NumberWidth(number, scale);
}
