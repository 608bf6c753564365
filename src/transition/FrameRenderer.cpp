#include "transition/FrameRenderer.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"
#include "transition/effects/EffectDrawing.h"
#include "transition/effects/Style.h"

namespace {

void DrawWhole(TBitmap& dst, const TBitmap& src, const TRegion* clip = nullptr) {
    StretchBlt(dst, 0, 0, src.Width(), src.Height(), src, 0, 0, src.Width(), src.Height(), clip);
}

}  // namespace

// The longer side follows the progress and the shorter one is derived from it; a square
// counts as landscape.
FrameExtents TransitionExtents(int w, int h, int progress, int step) {
    if (w >= h) {
        const int x = MulDiv(w, progress, 100);
        return {x, MulDiv(x, h, w), MulDiv(w, step, 90)};
    }
    const int y = MulDiv(h, progress, 100);
    return {MulDiv(y, w, h), y, MulDiv(h, step, 90)};
}

bool RenderTransitionFrame(FrameTarget& frame) {
    DrawWhole(frame.Screen, frame.Old);
    if (frame.BeforeNewFrame) frame.BeforeNewFrame();

    const int w = frame.New.Width();
    const int h = frame.New.Height();
    const FrameExtents e = TransitionExtents(w, h, frame.Progress, frame.Step);
    if (frame.Style > 127) return false;

    // Captures one reference, so std::function keeps it without allocating.
    auto invalidate = [&frame](const TRect& r) {
        if (frame.InvalidatePicRect) frame.InvalidatePicRect(r);
    };
    StyleFrame f{.W = w,
                 .H = h,
                 .X = e.X,
                 .Y = e.Y,
                 .L = e.L,
                 .P = frame.Progress,
                 .Step = frame.Step,
                 .D = {0, 0, w, h},
                 .S = {0, 0, w, h},
                 .R = std::nullopt,
                 .Screen = frame.Screen,
                 .New = frame.New,
                 .InvalidatePicRect = invalidate};

    const StyleEntry& style = Styles()[frame.Style];
    if (style.mechanism == Mechanism::Cut) {
        if (frame.CustomDraw) {
            frame.CustomDraw();
        } else {
            DrawWhole(frame.Screen, frame.New);
            f.R = TRegion::Rect(0, 0, w, h);
            frame.Progress = 100;
        }
    } else if (style.apply) {
        style.apply(f);
    }

    if (frame.Progress == 100) {
        DrawWhole(frame.Screen, frame.New);
    } else if (frame.Progress != 0) {
        switch (style.mechanism) {
            case Mechanism::Cut:
            case Mechanism::Region:
                if (f.R) DrawWhole(frame.Screen, frame.New, &*f.R);
                break;
            case Mechanism::RectCopy:
                CopyPiece(frame.Screen, f.D, frame.New, f.S);
                break;
            case Mechanism::Pixel:
            case Mechanism::None:
                break;
        }
    }
    f.R.reset();

    invalidate(f.D);
    if (frame.AfterNewFrame) frame.AfterNewFrame();
    return true;
}
