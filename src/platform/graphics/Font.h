#pragma once
#include <cstdint>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint8_t;  // bit n set = member n present
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;

// A font description. `Height` is what the font holds (negative: the em height in pixels);
// `Size` in points is derived from it at 96 dots per inch, and writing `Size` sets `Height`.
class TFont {
  public:
    static constexpr int PixelsPerInch = 96;

    std::string Name = "MS Sans Serif";
    int Height = -11;  // 8 points
    TColor Color = clWindowText;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;

    int Size() const { return -MulDiv(Height, 72, PixelsPerInch); }
    void SetSize(int points) { Height = -MulDiv(points, PixelsPerInch, 72); }

    friend bool operator==(const TFont&, const TFont&) = default;
};
