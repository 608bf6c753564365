/*
 * Describes the stored properties of TFont as a table that generic property code can use without
 * knowing the type. Each entry joins a name and kind to access to the font, with a short
 * description and, for some, a range. The identifier tables serve twice: inside the entries and,
 * through the spans at the end, for other code, so both use the same names.
 */
#include "content/FontProperties.h"

#include <array>

#include "platform/graphics/Font.h"

namespace {

constexpr TIdentValue kCharsets[] = {
    {"ANSI_CHARSET", 0},     {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},     {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186},     {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},   {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// Style is a set, so several of these can hold at once, whereas Pitch takes a single value from
// its table.
constexpr TIdentValue kStyles[] = {{"fsBold", fsBold},
                                   {"fsItalic", fsItalic},
                                   {"fsUnderline", fsUnderline},
                                   {"fsStrikeOut", fsStrikeOut}};

constexpr TIdentValue kPitches[] = {
    {"fpDefault", fpDefault}, {"fpVariable", fpVariable}, {"fpFixed", fpFixed}};

using P = TPropsOf<TFont>;

// Size is the height seen in points; it is not stored, the height carries it.
constexpr TPropInfo kSize = {
    .Name = "Size",
    .Kind = TPropKind::pkInteger,
    .Stored = false,
    .GetOrd =
        [](const void* o) {
            // The table passes objects as untyped pointers; the cast holds only if the object
            // really is a TFont.
            return static_cast<std::int32_t>(static_cast<const TFont*>(o)->Size());
        },
    .SetOrd = [](void* o, std::int32_t v) { static_cast<TFont*>(o)->SetSize(v); }};

// The limits of Height and Size agree: at 96 dots per inch, 2000 pixels are 2000 * 72 / 96 = 1500
// points.
const std::array kFontProperties = {
    Described(P::Ord<&TFont::Charset>("Charset", TPropKind::pkCharset, kCharsets),
              "character set of texts stored as 8-bit bytes"),
    Described(P::Ord<&TFont::Color>("Color", TPropKind::pkColor), "colour of the text"),
    Described(P::Ord<&TFont::Height>("Height", TPropKind::pkInteger),
              "negative: letter height in pixels (Size sets it)", -2000, 2000),
    Described(P::Text<&TFont::Name>("Name"), "font family, as fontconfig names it"),
    Described(P::Ord<&TFont::Pitch>("Pitch", TPropKind::pkEnumeration, kPitches),
              "fixed or variable letter widths"),
    Described(kSize, "text size in points (at 96 dots per inch)", 1, 1500),
    Described(P::Ord<&TFont::Style>("Style", TPropKind::pkSet, kStyles),
              "bold, italic, underlined, struck out"),
};

}  // namespace

const TClassInfo kFontClass = {"TFont", kFontProperties};

// The spans own nothing; they view the arrays above, which last as long as the program.
const std::span<const TIdentValue> kCharsetIdents = kCharsets;
const std::span<const TIdentValue> kFontStyleIdents = kStyles;
const std::span<const TIdentValue> kFontPitchIdents = kPitches;
