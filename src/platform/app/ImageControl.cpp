/*
 * Shows a picture from the control's top-left corner and decides whether the control may count as
 * opaque. A change of the picture or of either flag ends in PictureChanged, which may resize the
 * control, sets its style and asks for a repaint. Paint later uses the same DrawsTransparent test
 * that chose the style, so a control declared opaque is never drawn with pixels left out.
 */
#include "platform/app/ImageControl.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// Copies the pixels of `bitmap` that differ from its bottom-left pixel, run by run.
void DrawWithoutKeyColour(TBitmap& target, const TBitmap& bitmap) {
    // Needs a bitmap with at least one row; DrawsTransparent rules out empty ones before Paint
    // comes here.
    const std::uint8_t* key = bitmap.ScanLine(bitmap.Height() - 1);
    const int width = std::min(bitmap.Width(), target.Width());
    const int height = std::min(bitmap.Height(), target.Height());
    const auto isKey = [key](const std::uint8_t* p) { return std::memcmp(p, key, 3) == 0; };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y);
        std::uint8_t* dst = target.ScanLine(y);
        for (int x = 0; x < width;) {
            while (x < width && isKey(src + 3 * x)) ++x;
            const int start = x;
            while (x < width && !isKey(src + 3 * x)) ++x;
            // With five pixels of which 0, 1 and 4 match the key, this copies pixels 2 and 3 (6
            // bytes), then runs once more with start and x both 5 and copies nothing.
            std::memcpy(dst + 3 * start, src + 3 * start, 3 * static_cast<std::size_t>(x - start));
        }
    }
}

}  // namespace

TImageControl::TImageControl(TComponent* owner) : TGraphicControl(owner) {
    picture_.OnChange = [this] { PictureChanged(); };
}

void TImageControl::SetAutoSize(bool value) {
    autoSize_ = value;
    PictureChanged();
}

void TImageControl::SetTransparent(bool value) {
    transparent_ = value;
    PictureChanged();
}

bool TImageControl::DrawsTransparent() const {
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture_.Graphic());
    return transparent_ && bitmap && !bitmap->Empty();
}

void TImageControl::PictureChanged() {
    if (autoSize_ && picture_.HasGraphic())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    // Opaque only where the picture covers the whole control.
    const bool covers = picture_.HasGraphic() && picture_.Width() >= Width() &&
                        picture_.Height() >= Height() && !DrawsTransparent();
    SetControlStyle(covers ? unsigned{csOpaque} : 0u);
    Invalidate();
}

void TImageControl::Paint() {
    TCanvas& canvas = Canvas();
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic || graphic->Empty()) return;
    if (DrawsTransparent())
        DrawWithoutKeyColour(canvas.Target(), static_cast<const TBitmap&>(*graphic));
    else
        canvas.Draw(0, 0, *graphic);
}
