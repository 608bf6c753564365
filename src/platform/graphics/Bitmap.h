#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/PixelMemory.h"

// A pixel store: rows of 3 bytes per pixel in blue, green, red order, each row starting
// `Stride()` bytes after the previous one. Every bitmap is 24 bits per pixel.
// Not copyable or movable: its canvas refers to it. Hold it by unique_ptr.
class TBitmap final : public TGraphic {
  public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::ptrdiff_t Stride() const { return stride_; }

    // Keeps the content in the top-left corner; new areas take the canvas's brush colour.
    void SetSize(int width, int height);
    // Takes a new size in the memory the bitmap has where it suffices, its pixels left as they
    // happen to be: for scratch bitmaps, written before they are read.
    void Reshape(int width, int height);
    // Makes this an exact copy of `other` (size and pixels).
    void Assign(const TBitmap& other);

    std::uint8_t* ScanLine(int y) { return pixels_.data() + y * stride_; }
    const std::uint8_t* ScanLine(int y) const { return pixels_.data() + y * stride_; }

    TCanvas& Canvas() { return *canvas_; }

    void Draw(TCanvas& canvas, const TRect& dest) const override;
    std::string_view ClassName() const override { return "TBitmap"; }
    std::unique_ptr<TGraphic> Clone() const override;

  private:
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
    std::vector<std::uint8_t, TPixelAllocator<std::uint8_t>> pixels_;
    std::unique_ptr<TCanvas> canvas_;
};
