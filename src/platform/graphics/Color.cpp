/*
 * Turns colour values into plain 0x00BBGGRR and translates between colours and their names. A
 * value is either such a colour or a system colour, marked in its top byte, with an index into a
 * fixed table. The name functions work on the unresolved value, so a system colour keeps its own
 * name.
 */
#include "platform/graphics/Color.h"

#include <array>

#include "platform/system/TextCodecs.h"

namespace {

// The Windows defaults of the system colours, by index, as 0x00BBGGRR.
constexpr std::array<TColor, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

struct NamedColor {
    std::string_view name;
    TColor value;
};

// Builds the marked value that ColorToRGB takes apart again.
constexpr TColor Sys(TColor index) { return clSystemColor + index; }

// Searched from the top in both directions, so of two entries with the same value the earlier
// would give the name.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", Sys(0)},
    {"clBackground", Sys(1)},
    {"clActiveCaption", Sys(2)},
    {"clInactiveCaption", Sys(3)},
    {"clMenu", Sys(4)},
    {"clWindow", Sys(5)},
    {"clWindowFrame", Sys(6)},
    {"clMenuText", Sys(7)},
    {"clWindowText", Sys(8)},
    {"clCaptionText", Sys(9)},
    {"clActiveBorder", Sys(10)},
    {"clInactiveBorder", Sys(11)},
    {"clAppWorkSpace", Sys(12)},
    {"clHighlight", Sys(13)},
    {"clHighlightText", Sys(14)},
    {"clBtnFace", Sys(15)},
    {"clBtnShadow", Sys(16)},
    {"clGrayText", Sys(17)},
    {"clBtnText", Sys(18)},
    {"clInactiveCaptionText", Sys(19)},
    {"clBtnHighlight", Sys(20)},
    {"cl3DDkShadow", Sys(21)},
    {"cl3DLight", Sys(22)},
    {"clInfoText", Sys(23)},
    {"clInfoBk", Sys(24)},
    {"clGradientActiveCaption", Sys(27)},
    {"clGradientInactiveCaption", Sys(28)},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

}  // namespace

TColor ColorToRGB(TColor color) {
    if ((color & 0xFF000000) == clSystemColor) {
        // Index 15 gives 0xF0F0F0. The table ends at 30, and a higher index gives black.
        const TColor index = color & 0xFF;
        return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

// An empty result stands for an unknown name, because 0 is a real colour, black.
std::optional<TColor> IdentToColor(std::string_view name) {
    for (const auto& c : kNamedColors)
        if (SameText(c.name, name)) return c.value;
    return std::nullopt;
}

// Compares exact values: the system colour of index 5 resolves to white but yields clWindow, not
// clWhite. The view points to a string literal and stays valid; it is empty for a colour without a
// name.
std::string_view ColorToIdent(TColor color) {
    for (const auto& c : kNamedColors)
        if (c.value == color) return c.name;
    return {};
}
