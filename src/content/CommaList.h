#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of texts, stored as one comma text.
using TStringList = std::vector<std::string>;

// Items are separated by commas or by blanks (codes 1..32); an item in double quotes may
// hold both, with "" standing for one quote. A trailing comma adds an empty item.
TStringList CommaTextToList(std::string_view text);
// The inverse: items joined by commas, quoted where reading would split or unquote them;
// a single empty item is written as "".
std::string ListToCommaText(std::span<const std::string> items);
