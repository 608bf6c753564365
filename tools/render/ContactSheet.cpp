/*
 * Draws every transition style at one moment of its progress as a labelled tile and saves the grid
 * as one image. An old and a new picture, samples or two given files, are brought to tile size
 * once and shared by all tiles. Each style is rendered into a scratch bitmap, copied to its cell,
 * then numbered and named beneath. The styles can also be printed as text.
 */
#include <algorithm>
#include <cstdio>

#include "Render.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictures/ImageFile.h"
#include "platform/system/Errors.h"
#include "platform/text/TextOut.h"
#include "transition/effects/StyleNames.h"

namespace {

constexpr int Columns = 12;
constexpr int Gap = 6;
constexpr std::uint32_t SheetColor = 0x2A2A2A;
constexpr std::uint32_t LabelColor = 0xF0F0F0;

// Stretches the whole picture to the given size, so its proportions change when the tile's differ.
std::unique_ptr<TBitmap> ScaledTo(const TBitmap& picture, int width, int height) {
    auto b = std::make_unique<TBitmap>(width, height);
    StretchBlt(*b, 0, 0, width, height, picture, 0, 0, picture.Width(), picture.Height());
    return b;
}

// Stores the low byte first, three bytes a pixel: 0x112233 becomes 33 22 11.
void Fill(TBitmap& b, std::uint32_t rgb) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
}

}  // namespace

void RenderContactSheet(const RenderOptions& options) {
    if (options.style >= 0) throw Exception("--sheet shows every style; drop --style");
    if (!options.files.empty() && options.files.size() != 2)
        throw Exception("--sheet takes OLD and NEW together, or neither");
    const int w = options.tileWidth, h = options.tileHeight;
    std::unique_ptr<TBitmap> oldPicture, newPicture;
    if (options.files.empty()) {
        oldPicture = SampleOldPicture(w, h);
        newPicture = SampleNewPicture(w, h);
    } else {
        const auto [loadedOld, loadedNew] = LoadPicturePair(options.files[0], options.files[1]);
        oldPicture = ScaledTo(*loadedOld, w, h);
        newPicture = ScaledTo(*loadedNew, w, h);
    }

    // The number, and the name beneath it, in a font a tenth of the tile high.
    const int scale = std::max(1, h / 50);
    TFont font;
    font.Name = "DejaVu Sans";
    // A tile 150 high gives 15; below 80 the floor of 8 holds.
    font.Height = -std::max(8, h / 10);
    font.Color = LabelColor;
    const int nameHeight = TextExtent(font, "Ag").Height();
    // Of the two gaps, half of one goes above the number, half between number and name, and a
    // whole one is left below.
    const int labelHeight = 5 * scale + nameHeight + 2 * Gap;
    // Rounds up, so a part-filled last row still gets its space: 25 styles would need 36 / 12 = 3
    // rows.
    const int rows = (kLastStyle + Columns - 1) / Columns;
    TBitmap sheet(Gap + Columns * (w + Gap), Gap + rows * (h + labelHeight));
    Fill(sheet, SheetColor);
    sheet.Canvas().Font = font;

    // Zero is a valid progress; a negative value means none was chosen and takes the midpoint.
    const int progress = options.progress >= 0 ? options.progress : 50;
    TBitmap screen(w, h);
    for (int style = 1; style <= kLastStyle; ++style) {
        RenderStyleFrame(*oldPicture, *newPicture, screen, style, progress, options.step,
                         options.seed);

        // Styles count from 1, cells from 0: style 13 lands in the first column of the second row.
        const int left = Gap + (style - 1) % Columns * (w + Gap);
        const int top = Gap + (style - 1) / Columns * (h + labelHeight);
        StretchBlt(sheet, left, top, w, h, screen, 0, 0, w, h);
        DrawNumber(sheet, left + (w - NumberWidth(style, scale)) / 2, top + h + Gap / 2, style,
                   scale, LabelColor);
        // A name wider than its tile is cut at the tile's edges, its start kept.
        const std::string_view name = StyleNames()[static_cast<std::size_t>(style)].Name;
        const int nameWidth = TextExtent(font, name).Width();
        sheet.Canvas().SelectClipRegion(TRegion::Rect(left, 0, left + w, sheet.Height()));
        // For a tile 100 wide, a name of 60 starts 20 in, while one of 130 would start at -15 and
        // is held at 0.
        TextOut(sheet.Canvas(), left + std::max(0, (w - nameWidth) / 2),
                top + h + Gap / 2 + 5 * scale + Gap / 2, name);
        // Without this the next tile's drawing would still be clipped to this one's column.
        sheet.Canvas().LiftClipRegion();
    }
    SaveImageFile(options.sheet, sheet);
}

// The names are string views with no promised terminating zero, so each is printed with its
// length.
void PrintStyleList(std::FILE* out) {
    for (const auto& style : StyleNames())
        std::fprintf(out, "%d %.*s %.*s\n", style.Number, static_cast<int>(style.Name.size()),
                     style.Name.data(), static_cast<int>(style.Family.size()), style.Family.data());
}
