#pragma once
#include <memory>
#include <string_view>

#include "platform/graphics/Geometry.h"

class TCanvas;

// Something that can be drawn: a bitmap, a JPEG image, ...
class TGraphic {
  public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // Draws the graphic into `dest`, scaled (nearest neighbour) when the sizes differ.
    virtual void Draw(TCanvas& canvas, const TRect& dest) const = 0;
    // The class name stored in picture data ("TBitmap", "TJPEGImage").
    virtual std::string_view ClassName() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};
