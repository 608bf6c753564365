/*
 * Gives the tests expected metrics and glyph bitmaps taken directly from FreeType. The constructor
 * opens one face at one size, and the other methods read from that face, so a different em height
 * needs another object. Rendering reuses the face's single glyph slot, which is why glyphs are
 * handed out as copies.
 */
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// DejaVu Sans opened straight through FreeType at an em height in pixels: the expected
// metrics and glyphs, found without the code under test.
class ReferenceFace {
  public:
    static constexpr const char* kPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit ReferenceFace(int emPixels) {
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, kPath, 0, &face_) != 0 ||
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(emPixels)) != 0)
            throw std::runtime_error("cannot open " + std::string(kPath));
    }
    ~ReferenceFace() {
        // The face belongs to the library, so it has to be released first.
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // A copy would release the same two handles a second time.
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    // FreeType gives these in 1/64 pixel, and both round up to whole pixels: an ascender of 650
    // gives 713 / 64 = 11. The descender is negative below the baseline, so -150 gives 213 / 64 =
    // 3.
    int Ascent() const { return static_cast<int>((face_->size->metrics.ascender + 63) / 64); }
    int Descent() const { return static_cast<int>((63 - face_->size->metrics.descender) / 64); }

    struct Glyph {
        int Advance, Left, Top, Width, Rows;
        std::vector<std::uint8_t> Coverage;
        // Rows run from the top, packed without padding; x and y must lie inside the box, as
        // nothing checks them.
        int At(int x, int y) const { return Coverage[static_cast<std::size_t>(y * Width + x)]; }
    };
    // The rendered glyph of a character; 0 asks for the missing-glyph box itself.
    Glyph Render(char32_t cp, bool missingBox = false) const {
        const FT_UInt index = missingBox ? 0 : FT_Get_Char_Index(face_, cp);
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) throw std::runtime_error("glyph");
        const FT_GlyphSlot slot = face_->glyph;
        // Adding 32 rounds the advance to the nearest pixel, where the ascent and descent round
        // up.
        Glyph g{static_cast<int>((slot->advance.x + 32) / 64),
                slot->bitmap_left,
                slot->bitmap_top,
                static_cast<int>(slot->bitmap.width),
                static_cast<int>(slot->bitmap.rows),
                {}};
        for (int y = 0; y < g.Rows; ++y)
            for (int x = 0; x < g.Width; ++x)
                g.Coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        return g;
    }
    // Adds advances already rounded one by one, without kerning.
    int Advance(std::u32string_view text) const {
        int sum = 0;
        for (const char32_t cp : text) sum += Render(cp).Advance;
        return sum;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};
