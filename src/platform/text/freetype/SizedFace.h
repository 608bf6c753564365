#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/Font.h"

// A glyph's grey coverage, one byte per pixel (255 fully covered), placed from the pen
// position on the baseline.
struct TGlyph {
    int Left = 0;  // pen to the first column
    int Top = 0;   // baseline up to the first row
    int Width = 0;
    int Rows = 0;
    std::vector<std::uint8_t> Coverage;  // Rows rows of Width bytes
};

// A face opened at one pixel size, with the glyphs drawn from it so far.
class TSizedFace {
  public:
    struct Impl;  // the FreeType face and the glyph cache
    TSizedFace(std::unique_ptr<Impl> impl);
    ~TSizedFace();
    TSizedFace(const TSizedFace&) = delete;
    TSizedFace& operator=(const TSizedFace&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // How far any glyph's ink can lie left or right of its pen position, in pixels.
    int Reach() const { return reach_; }
    // The pen advance of `cp`, without drawing it: long lines are measured without keeping
    // the coverage of every glyph.
    int Advance(char32_t cp);
    // The glyph of `cp` (the face's missing glyph when it has none). Valid until the next call.
    const TGlyph& Glyph(char32_t cp);

  private:
    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int descent_ = 0;
    int reach_ = 0;
};

// FreeType and fontconfig are shared by every caller: hold this lock around the calls below
// and while using what they return.
std::unique_lock<std::mutex> LockFaces();

// The face for font.Name at the pixel size of font.Height, opened or from the cache. Throws
// when not even the fallback face can be opened. Valid until the next call.
TSizedFace& SizedFace(const TFont& font);
