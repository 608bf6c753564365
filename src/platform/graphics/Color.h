#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// A colour: 0x00BBGGRR, or 0x80000000 plus the index of a system colour.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindow = clSystemColor + 5;
inline constexpr TColor clWindowText = clSystemColor + 8;
inline constexpr TColor clBtnFace = clSystemColor + 15;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The 0x00BBGGRR value to paint with: system colours through the classic Windows defaults,
// so content made for the original platform looks the same here.
TColor ColorToRGB(TColor color);

// The colour identifiers of stored settings ("clRed", "clWindowText", ...), any letter case.
std::optional<TColor> IdentToColor(std::string_view name);
// The first identifier of a colour value, or empty when it has none.
std::string_view ColorToIdent(TColor color);
