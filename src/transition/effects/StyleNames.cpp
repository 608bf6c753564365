/*
 * Gives each transition style a name and a family, and turns a comma-separated list into style
 * numbers. ParseStyleList cuts the list at its commas and StylesOf resolves each item; styles
 * asked for twice are dropped and the order of first mention is kept. Bad items end in an
 * Exception, so a caller gets the complete list or nothing. The table is constant and checked at
 * compile time, which lets the rest rely on index and number being the same.
 */
#include "transition/effects/StyleNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/system/Errors.h"
#include "platform/system/NearestName.h"
#include "platform/system/TextCodecs.h"

namespace {

// Indexed by number; the checks below keep it so.
constexpr std::array<StyleName, kLastStyle + 1> kNames = {{
    {0, "cut", "cut"},
    {1, "expand-right", "expand"},
    {2, "expand-left", "expand"},
    {3, "slide-right", "slide"},
    {4, "slide-left", "slide"},
    {5, "wipe-left", "wipe"},
    {6, "wipe-right", "wipe"},
    {7, "unstretch-left", "unstretch"},
    {8, "unstretch-right", "unstretch"},
    {9, "unstretch-centre-v", "unstretch"},
    {10, "expand-centre-v", "expand"},
    {11, "wipe-centre-v", "wipe"},
    {12, "wipe-in-left-right", "wipe"},
    {13, "expand-halves-left-right", "expand"},
    {14, "roll-left", "roll"},
    {15, "roll-right", "roll"},
    {16, "smear-left", "smear"},
    {17, "smear-right", "smear"},
    {18, "expand-bottom", "expand"},
    {19, "expand-top", "expand"},
    {20, "slide-bottom", "slide"},
    {21, "slide-top", "slide"},
    {22, "wipe-top", "wipe"},
    {23, "wipe-bottom", "wipe"},
    {24, "unstretch-top", "unstretch"},
    {25, "unstretch-bottom", "unstretch"},
    {26, "unstretch-centre-h", "unstretch"},
    {27, "expand-centre-h", "expand"},
    {28, "wipe-centre-h", "wipe"},
    {29, "wipe-in-top-bottom", "wipe"},
    {30, "expand-halves-top-bottom", "expand"},
    {31, "roll-top", "roll"},
    {32, "roll-bottom", "roll"},
    {33, "smear-top", "smear"},
    {34, "smear-bottom", "smear"},
    {35, "expand-bottom-right", "expand"},
    {36, "expand-top-right", "expand"},
    {37, "expand-top-left", "expand"},
    {38, "expand-bottom-left", "expand"},
    {39, "slide-bottom-right", "slide"},
    {40, "slide-top-right", "slide"},
    {41, "slide-top-left", "slide"},
    {42, "slide-bottom-left", "slide"},
    {43, "wipe-top-left", "wipe"},
    {44, "wipe-bottom-left", "wipe"},
    {45, "wipe-bottom-right", "wipe"},
    {46, "wipe-top-right", "wipe"},
    {47, "unstretch-top-left", "unstretch"},
    {48, "unstretch-bottom-left", "unstretch"},
    {49, "unstretch-bottom-right", "unstretch"},
    {50, "unstretch-top-right", "unstretch"},
    {51, "unstretch-centre", "unstretch"},
    {52, "expand-centre", "expand"},
    {53, "wipe-centre", "wipe"},
    {54, "wipe-in-edges", "wipe"},
    {55, "wipe-in-corners", "wipe"},
    {56, "expand-quarters-corners", "expand"},
    {57, "slide-quarters", "slide"},
    {58, "curve-left", "curve"},
    {59, "curve-right", "curve"},
    {60, "bars-interlaced-rows-right", "bars"},
    {61, "bars-interlaced-rows-left", "bars"},
    {62, "bars-interlaced-rows-left-right", "bars"},
    {63, "bars-interlaced-rows-right-left", "bars"},
    {64, "bars-comb-rows", "bars"},
    {65, "ragged-right", "ragged"},
    {66, "ragged-left", "ragged"},
    {67, "ragged-centre-v", "ragged"},
    {68, "ragged-in-left-right", "ragged"},
    {69, "curve-top", "curve"},
    {70, "curve-bottom", "curve"},
    {71, "bars-interlaced-columns-bottom", "bars"},
    {72, "bars-interlaced-columns-top", "bars"},
    {73, "bars-interlaced-columns-top-bottom", "bars"},
    {74, "bars-interlaced-columns-bottom-top", "bars"},
    {75, "bars-comb-columns", "bars"},
    {76, "ragged-bottom", "ragged"},
    {77, "ragged-top", "ragged"},
    {78, "ragged-centre-h", "ragged"},
    {79, "ragged-in-top-bottom", "ragged"},
    {80, "curve-top-left", "curve"},
    {81, "curve-top-right", "curve"},
    {82, "curve-bottom-left", "curve"},
    {83, "curve-bottom-right", "curve"},
    {84, "curve-ellipse-out", "curve"},
    {85, "curve-ellipse-in", "curve"},
    {86, "bars-lattice-right-bottom", "bars"},
    {87, "bars-lattice-right-top", "bars"},
    {88, "bars-lattice-left-bottom", "bars"},
    {89, "bars-lattice-left-top", "bars"},
    {90, "bars-lattice-left-right-top-bottom", "bars"},
    {91, "bars-lattice-left-right-bottom-top", "bars"},
    {92, "bars-lattice-right-left-top-bottom", "bars"},
    {93, "bars-lattice-right-left-bottom-top", "bars"},
    {94, "bars-rows-right-comb", "bars"},
    {95, "bars-rows-left-comb", "bars"},
    {96, "bars-comb-columns-bottom", "bars"},
    {97, "bars-comb-columns-top", "bars"},
    {98, "bars-comb-both", "bars"},
    {99, "bars-lattice-crossing", "bars"},
    {100, "ragged-grid-right-bottom", "ragged"},
    {101, "ragged-grid-right-top", "ragged"},
    {102, "ragged-grid-left-bottom", "ragged"},
    {103, "ragged-grid-left-top", "ragged"},
    {104, "ragged-grid-right-centre", "ragged"},
    {105, "ragged-grid-left-centre", "ragged"},
    {106, "ragged-grid-centre-bottom", "ragged"},
    {107, "ragged-grid-centre-top", "ragged"},
    {108, "ragged-grid-centre", "ragged"},
    {109, "ragged-grid-in", "ragged"},
    {110, "triangle-top-left", "triangle"},
    {111, "triangle-top-right", "triangle"},
    {112, "triangle-bottom-left", "triangle"},
    {113, "triangle-bottom-right", "triangle"},
    {114, "triangle-wedges-left-right", "triangle"},
    {115, "triangle-wedges-top-bottom", "triangle"},
    {116, "triangle-sweep", "triangle"},
    {117, "triangle-tiles", "triangle"},
    {118, "fade", "fade"},
    {119, "swing-top-left", "swing"},
    {120, "swing-bottom-left", "swing"},
    {121, "swing-top-right", "swing"},
    {122, "swing-bottom-right", "swing"},
    {123, "scatter-right", "scatter"},
    {124, "scatter-left", "scatter"},
    {125, "scatter-bottom", "scatter"},
    {126, "scatter-top", "scatter"},
    {127, "dissolve", "dissolve"},
}};

// A forgotten row is caught too: it leaves a zeroed one at the end, whose number 0 is not its
// index 127.
constexpr bool NumberedInOrder() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].Number != static_cast<int>(i)) return false;
    return true;
}
static_assert(NumberedInOrder(), "each style's row sits at its number");

// Compares style names only, since a family may share its word with a style, as "fade" does.
constexpr bool NamesUnique() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        for (std::size_t j = i + 1; j < kNames.size(); ++j)
            if (kNames[i].Name == kNames[j].Name) return false;
    return true;
}
static_assert(NamesUnique(), "a name stands for one style");

// The cast is needed because tolower is undefined for negative values other than EOF, and a plain
// char may be negative.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// `*` any run of characters, `?` one; letter case aside.
bool Matches(std::string_view pattern, std::string_view name) {
    // The pattern has to use up the whole name, so "wipe" does not match "wipe-left".
    if (pattern.empty()) return name.empty();
    // Tries each length the star could cover, from nothing to the whole rest. For "wipe-*" against
    // "wipe-left" lengths 0 to 3 fail, and 4 leaves both sides empty, which matches.
    if (pattern.front() == '*')
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip))) return true;
    // A star that gets here has failed at every length and must not be compared as a plain
    // character below.
    if (name.empty() || pattern.front() == '*') return false;
    if (pattern.front() != '?' && Lower(pattern.front()) != Lower(name.front())) return false;
    return Matches(pattern.substr(1), name.substr(1));
}

// Empty text is refused, which keeps "5-" and "-5" from passing as ranges. A sign or a blank fails
// as well.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Being noreturn, it can stand at the end of StylesOf, where no value is left to return.
[[noreturn]] void Refuse(std::string_view item, const std::string& why) {
    throw Exception("\"" + std::string(item) + "\": " + why);
}

// Takes the whole item for the message and the part to convert separately, so the bad end of
// "5-200" is reported with its full range. The callers pass digits only, so a negative value
// cannot arise.
int StyleNumber(std::string_view item, std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves value at 0, so without the error check a number too long for
    // an int would pass as style 0. Leading zeros are accepted: "007" is 7.
    if (error != std::errc() || end != digits.data() + digits.size() || value > kLastStyle)
        Refuse(item, "style numbers are 0.." + std::to_string(kLastStyle));
    return value;
}

// Strips spaces only; a tab stays part of the item.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The styles one item of the list names, in number order.
std::vector<int> StylesOf(std::string_view item) {
    std::vector<int> styles;
    if (AllDigits(item)) return {StyleNumber(item, item)};
    // The first dash decides. "wipe-left" has no digits before it and goes on to the names, while
    // "1-2-3" has "2-3" after it and is refused below.
    const std::size_t dash = item.find('-');
    if (dash != std::string_view::npos && AllDigits(item.substr(0, dash)) &&
        AllDigits(item.substr(dash + 1))) {
        const int first = StyleNumber(item, item.substr(0, dash));
        const int last = StyleNumber(item, item.substr(dash + 1));
        // Equal ends are allowed, so "5-5" is just style 5.
        if (first > last) Refuse(item, "a range goes from the lower number to the higher");
        for (int style = first; style <= last; ++style) styles.push_back(style);
        return styles;
    }
    // Catches half-written ranges and signed numbers such as "5-" or "-5". No style name begins
    // with a digit or a dash, so the valid range helps more here than a suggested name.
    if (item.starts_with('-') || (!item.empty() && item.front() >= '0' && item.front() <= '9'))
        Refuse(item, "style numbers are 0.." + std::to_string(kLastStyle));
    // A family must be given in full, while wildcards are tried on style names: "curve" takes the
    // whole family, "curve-t*" gives 69, 80 and 81. Walking the table keeps number order, and the
    // single test per row keeps "fade", both name and family, from being added twice.
    for (const auto& style : kNames)
        if (SameText(style.Family, item) || Matches(item, style.Name))
            styles.push_back(style.Number);
    if (!styles.empty()) return styles;
    // A pattern is not a misspelt name, so it gets no suggestion.
    if (item.find_first_of("*?") != std::string_view::npos) Refuse(item, "matches no style name");
    std::vector<std::string> known;
    for (const auto& style : kNames) {
        known.emplace_back(style.Name);
        // Where both are the same word, as for "cut", one entry is enough.
        if (style.Family != style.Name) known.emplace_back(style.Family);
    }
    // An empty answer simply leaves the hint out of the message.
    const std::string nearest = NearestName(item, known);
    Refuse(item, "no style or family of that name" +
                     (nearest.empty() ? std::string() : "; did you mean " + nearest + "?") +
                     " (tolvex-render --list-styles shows them all)");
}

}  // namespace

// The reference stays valid for the whole run, and StyleNames()[n] is the row of style n.
const std::array<StyleName, kLastStyle + 1>& StyleNames() { return kNames; }

std::vector<int> ParseStyleList(std::string_view list) {
    // Kept for the error message, because list gets shorter on each turn.
    const std::string whole(list);
    std::vector<int> styles;
    std::array<bool, kLastStyle + 1> taken{};
    while (true) {
        const std::size_t comma = list.find(',');
        // For the last item comma is npos, and substr then takes all that is left.
        const std::string_view item = Trim(list.substr(0, comma));
        // Covers an empty list, a doubled comma and a trailing one: "fade," throws instead of
        // giving just fade.
        if (item.empty()) throw Exception("an empty item in \"" + whole + "\"");
        // The exchange marks a style and tells whether it was marked before. "5-9,wipe" gives 5 to
        // 9, then 11, 12, 22 and so on, since 5 and 6 are already taken.
        for (const int style : StylesOf(item))
            if (!std::exchange(taken[static_cast<std::size_t>(style)], true))
                styles.push_back(style);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return styles;
}
