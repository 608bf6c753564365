#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// What people call each transition style: a short name ("wipe-left": where the new picture
// comes from) and its family ("wipe"), for the tools' command lines and the contact sheet.
struct StyleName {
    int Number;
    std::string_view Name;
    std::string_view Family;
};

inline constexpr int kLastStyle = 127;

const std::array<StyleName, kLastStyle + 1>& StyleNames();

// The style numbers a list like "fade,wipe-*,5-9,slide-left" asks for, in the order given,
// each once: numbers, ranges of numbers, style names, family names and name patterns with
// `*` and `?`, letter case aside. Throws Exception naming the item that asks for nothing,
// with the valid range or the nearest name.
std::vector<int> ParseStyleList(std::string_view list);
