#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/BitmapPattern.h"
#include "platform/text/FontOf.h"
#include "platform/text/TextOut.h"
// After our font header: the system's DEFAULT_CHARSET is a macro.
#include "platform/system/win32/Windows.h"

namespace {

// What the system itself measures for a font made by hand, as a second opinion.
TSize SystemExtent(const wchar_t* name, int height, int weight, std::wstring_view text) {
    const std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&::DeleteDC)> dc(
        ::CreateCompatibleDC(nullptr), &::DeleteDC);
    const std::unique_ptr<std::remove_pointer_t<HFONT>, decltype(&::DeleteObject)> font(
        ::CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, name),
        &::DeleteObject);
    const HGDIOBJ old = ::SelectObject(dc.get(), font.get());
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc.get(), old);
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

TEST(GdiText, ExtentIsTheSystemsForTheNameHeightAndWeight) {
    for (const int height : {-8, -11, -16, -37, -100, 12, 20, 200})
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(std::to_string(height) + (bold ? " bold" : ""));
            const TFont font = FontOf("Arial", height, bold ? 1 << fsBold : 0);
            const int weight = bold ? FW_BOLD : FW_NORMAL;
            EXPECT_EQ(TextExtent(font, "Hello, world"),
                      SystemExtent(L"Arial", height, weight, L"Hello, world"));
            EXPECT_EQ(TextExtent(font, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"),
                      SystemExtent(L"Arial", height, weight, L"\u00e9t\u00e9 \u20ac"));
            if (height > 0) {
                EXPECT_EQ(TextExtent(font, "x").Height(), height);
            }
        }
}

// The rows of white text drawn on black that are white across most of the line's width.
std::vector<int> FullRows(const TFont& font, const std::string& text) {
    const TSize extent = TextExtent(font, text);
    TBitmap bitmap(extent.Width(), extent.Height());
    bitmap.Canvas().Brush.Color = clBlack;
    bitmap.Canvas().FillRect({0, 0, extent.Width(), extent.Height()});
    bitmap.Canvas().Font = font;
    bitmap.Canvas().Font.Color = clWhite;
    TextOut(bitmap.Canvas(), 0, 0, text);
    std::vector<int> rows;
    for (int y = 0; y < extent.Height(); ++y) {
        int white = 0;
        for (int x = 0; x < extent.Width(); ++x) white += PixelAt(bitmap, x, y) == 0xFFFFFF;
        if (white * 10 >= extent.Width() * 9) rows.push_back(y);
    }
    return rows;
}

TEST(GdiText, UnderlineAndStrikeOutDrawTheirLines) {
    // "ii ii" has no stroke across its width of its own.
    constexpr int kHeight = 40;  // cell height
    EXPECT_TRUE(FullRows(FontOf("Arial", kHeight), "ii ii").empty());
    const std::vector<int> under = FullRows(FontOf("Arial", kHeight, 1 << fsUnderline), "ii ii");
    ASSERT_FALSE(under.empty());
    EXPECT_GT(under.front(), kHeight * 3 / 4);  // below the baseline
    const std::vector<int> strike = FullRows(FontOf("Arial", kHeight, 1 << fsStrikeOut), "ii ii");
    ASSERT_FALSE(strike.empty());
    EXPECT_GT(strike.front(), kHeight / 4);
    EXPECT_LT(strike.back(), kHeight * 3 / 4);
}

TEST(GdiText, ItalicAndPitchReachTheFont) {
    const auto draw = [](const TFont& font) {
        auto bitmap = PatternBitmap(200, 40, 0);
        bitmap->Canvas().Font = font;
        TextOut(bitmap->Canvas(), 0, 0, "Italic");
        return bitmap;
    };
    const auto upright = draw(FontOf("Arial", -24));
    const auto italic = draw(FontOf("Arial", -24, 1 << fsItalic));
    int differ = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) differ += PixelAt(*upright, x, y) != PixelAt(*italic, x, y);
    EXPECT_GT(differ, 50);

    // A fixed pitch asked of a name that is no face gives a face whose letters are equally wide.
    const TFont fixed = FontOf("No Such Font", -24, 0, fpFixed);
    EXPECT_EQ(TextExtent(fixed, "iiii").Width(), TextExtent(fixed, "WWWW").Width());
    const TFont variable = FontOf("No Such Font", -24, 0, fpVariable);
    EXPECT_LT(TextExtent(variable, "iiii").Width(), TextExtent(variable, "WWWW").Width());
}

}  // namespace
