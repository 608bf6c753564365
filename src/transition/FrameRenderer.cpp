#include "transition/FrameRenderer.h"

#include <optional>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/FlipCopy.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PresentRects.h"
#include "transition/effects/EffectDrawing.h"
#include "transition/effects/Style.h"

namespace {

void DrawWhole(TBitmap& dst, const TBitmap& src, const TRegion* clip = nullptr) {
    StretchBlt(dst, 0, 0, src.Width(), src.Height(), src, 0, 0, src.Width(), src.Height(), clip);
}

bool SameSize(const TBitmap& a, const TBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// Reports of a frame beyond this many spans are joined into a few rectangles, each worth
// this many pixels of overdraw: a scattered region would otherwise go out span by span.
constexpr int kExactReportSpans = 16;
constexpr int kReportJoinPixels = 4096;

// Whether this frame may draw only its changes and leave what it shows for the next one:
// a rectangle-copy or region style, no hook that could draw on the screen, and three
// pictures of one size.
bool Rememberable(const FrameTarget& frame) {
    if (!frame.Memory || frame.BeforeNewFrame || frame.CustomDraw || frame.AfterNewFrame ||
        frame.Style > 127)
        return false;
    const StyleEntry& style = Styles()[frame.Style];
    return (style.plan || style.mechanism == Mechanism::Region) && SameSize(frame.Old, frame.New) &&
           SameSize(frame.Screen, frame.New);
}

bool ShowsRememberedFrame(const FrameTarget& frame) {
    const FrameMemory& m = *frame.Memory;
    return m.Screen == &frame.Screen && m.Old == &frame.Old && m.New == &frame.New &&
           m.Style == frame.Style;
}

// What a frame lays over the old picture: a rectangle-copy style's pieces (the last one only
// between the ends), a region style's region of the new picture in place (likewise), or at
// the end the whole new picture over everything.
struct PlannedFrame {
    PieceList Pieces;
    std::optional<TRegion> Region;
    bool WholeNew = false;
};

// A region style's region must have been built into f.R.
PlannedFrame Plan(const StyleFrame& f, std::uint8_t style) {
    PlannedFrame planned;
    if (f.P == 100) {
        planned.WholeNew = true;
    } else if (Styles()[style].mechanism == Mechanism::Region) {
        if (f.P != 0 && f.R) planned.Region = *f.R;
    } else {
        Styles()[style].plan(f, planned.Pieces);
        if (f.P == 0) --planned.Pieces.Count;
    }
    return planned;
}

void Remove(TRegion& from, const TRegion& area) {
    TRegion common = from;
    common.Combine(area, TRegionOp::And);
    from.Combine(common, TRegionOp::Xor);
}

// Sorts the picture's pixels by what the topmost copy over each shows; the rest show the old
// picture. A mirrored piece counts with every pixel it may write.
void Classify(const PlannedFrame& planned, int w, int h, TRegion& inPlace, TRegion& moved) {
    const TRect picture{0, 0, w, h};
    inPlace = planned.WholeNew ? TRegion::Rect(picture) : TRegion();
    if (planned.Region) {
        inPlace = *planned.Region;
        inPlace.Combine(TRegion::Rect(picture), TRegionOp::And);
    }
    moved = TRegion();
    for (const PieceCopy& p : planned.Pieces.All()) {
        const TRect area =
            (p.FlipH || p.FlipV ? FlipCopyArea(p.D, p.FlipH, p.FlipV) : p.D).Intersect(picture);
        if (area.IsEmpty() || p.S.IsEmpty()) continue;
        const TRegion covered = TRegion::Rect(area);
        TRegion& gains = p.InPlace() ? inPlace : moved;
        Remove(p.InPlace() ? moved : inPlace, covered);
        gains.Combine(covered, TRegionOp::Or);
    }
}

void Remember(const FrameTarget& frame, const StyleFrame& f) {
    FrameMemory& m = *frame.Memory;
    Classify(Plan(f, frame.Style), f.W, f.H, m.InPlace, m.Moved);
    m.Old = &frame.Old;
    m.New = &frame.New;
    m.Screen = &frame.Screen;
    m.Style = frame.Style;
}

// Each span of `area`, or when there are many, a few rectangles covering them.
void Report(const TRegion& area, const TRect& picture,
            const std::function<void(const TRect&)>& invalidate) {
    std::vector<TRect> spans;
    area.ForEachBand([&](int top, int bottom, auto bandSpans) {
        for (const TRegion::Span& s : bandSpans) spans.push_back({s.Left, top, s.Right, bottom});
    });
    if (spans.size() > kExactReportSpans) spans = PresentRects(area, picture, kReportJoinPixels);
    for (const TRect& r : spans) invalidate(r);
}

// Redraws, from the old picture up, only the pixels whose content may differ from the
// remembered frame: those that change between old, in place and moved, and every moved one
// of either frame.
void RenderChanges(const FrameTarget& frame, StyleFrame& f) {
    const StyleEntry& style = Styles()[frame.Style];
    if (style.mechanism == Mechanism::Region) style.apply(f);
    const PlannedFrame planned = Plan(f, frame.Style);
    TRegion inPlace, moved;
    Classify(planned, f.W, f.H, inPlace, moved);
    FrameMemory& m = *frame.Memory;
    TRegion changed = inPlace;
    changed.Combine(m.InPlace, TRegionOp::Xor);
    changed.Combine(moved, TRegionOp::Or);
    changed.Combine(m.Moved, TRegionOp::Or);
    m.InPlace = std::move(inPlace);
    m.Moved = std::move(moved);
    if (changed.IsEmpty()) return;

    // Pixels left in place are written whole by their piece; the rest may show the old
    // picture beneath a moved piece.
    TRegion old = changed;
    Remove(old, m.InPlace);
    DrawWhole(frame.Screen, frame.Old, &old);
    TCanvas& canvas = frame.Screen.Canvas();
    canvas.SelectClipRegion(changed);
    struct Lift {
        TCanvas& canvas;
        ~Lift() { canvas.LiftClipRegion(); }
    } lift{canvas};
    if (planned.WholeNew || planned.Region) {
        TRegion fresh = changed;
        fresh.Combine(m.InPlace, TRegionOp::And);
        DrawWhole(frame.Screen, frame.New, &fresh);
    }
    for (const PieceCopy& p : planned.Pieces.All()) DrawPieceCopy(canvas, frame.New, p);
    if (frame.InvalidatePicRect) Report(changed, {0, 0, f.W, f.H}, frame.InvalidatePicRect);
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

bool RendersChangesOnly(const FrameTarget& frame) {
    return Rememberable(frame) && ShowsRememberedFrame(frame);
}

bool RenderTransitionFrame(FrameTarget& frame) {
    const bool remembers = Rememberable(frame);
    const bool changesOnly = remembers && ShowsRememberedFrame(frame);
    if (frame.Memory && !remembers) frame.Memory->Reset();
    if (!changesOnly) DrawWhole(frame.Screen, frame.Old);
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

    if (changesOnly) {
        RenderChanges(frame, f);
        return true;
    }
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
    if (remembers) Remember(frame, f);
    f.R.reset();

    invalidate(f.D);
    if (frame.AfterNewFrame) frame.AfterNewFrame();
    return true;
}
