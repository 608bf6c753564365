/*
 * Keeps a control's place, colour and visibility on its parent window, and paints it there.
 * Changes to these mark the affected rectangle on the parent, which has no effect without a parent
 * or while the control is hidden. Painting arrives through PaintOn: a graphic control draws on its
 * own surface by way of WM_PAINT, then copies the requested part to the target.
 */
#include "platform/app/Control.h"

#include <vector>

#include "platform/app/Window.h"
#include "platform/graphics/Canvas.h"

TRegion OffsetRegion(const TRegion& region, int dx, int dy) {
    std::vector<TRect> rects;
    region.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
        for (const auto& s : spans)
            rects.push_back({s.Left + dx, top + dy, s.Right + dx, bottom + dy});
    });
    return TRegion::FromRects(rects);
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWindow* parent) {
    if (parent == parent_) return;
    if (parent_) {
        // Invalidate works through parent_, so the old area has to be marked before the link is
        // cut.
        Invalidate();
        parent_->RemoveControl(*this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(*this);
        ParentColorChanged();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become zero: left 10 with width -5 gives right 10.
    const TRect bounds{left, top, left + std::max(width, 0), top + std::max(height, 0)};
    if (bounds == bounds_) return;
    // Marks the old rectangle as well as the new one, so the place the control leaves is repainted
    // too.
    Invalidate();
    bounds_ = bounds;
    Invalidate();
    if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    if (parent_) parent_->Realign();
}

void TControl::SetColor(TColor color) {
    // Cleared before the comparison, so setting the colour it already has still ends the tie to
    // the parent's.
    parentColor_ = false;
    if (color == color_) return;
    color_ = color;
    Invalidate();
}

void TControl::SetParentColor(bool parentColor) {
    if (parentColor == parentColor_) return;
    parentColor_ = parentColor;
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_ || parent_->Color() == color_) return;
    color_ = parent_->Color();
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Invalidate ignores a hidden control, so hiding must mark the area first; the call below
    // covers showing.
    if (visible_) Invalidate();
    visible_ = visible;
    Invalidate();
}

void TControl::Invalidate() {
    if (parent_ && visible_) parent_->InvalidateRect(bounds_);
}

void TControl::Update() {
    if (parent_) parent_->Update();
}

std::intptr_t TControl::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    TMessage message{.Msg = msg, .WParam = wParam, .LParam = lParam};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage&) {}

void TControl::PaintOn(TBitmap&, TPoint, const TRegion&) {}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), surface_(std::make_unique<TBitmap>()) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas& TGraphicControl::Canvas() {
    if (surface_->Width() != Width() || surface_->Height() != Height())
        surface_->SetSize(Width(), Height());
    return surface_->Canvas();
}

void TGraphicControl::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) Paint();
    TControl::WndProc(message);
}

void TGraphicControl::PaintOn(TBitmap& target, TPoint origin, const TRegion& area) {
    TRegion covered = TRegion::Rect(BoundsRect());
    covered.Combine(area, TRegionOp::And);
    if (covered.IsEmpty()) return;
    // Also sizes the surface to the control, which the copies below rely on.
    TCanvas& canvas = Canvas();
    // With Left 30 and origin.X 20, at.X is 10; a covered span 35..50 becomes 5..20 on the surface
    // and 15..30 in the target.
    const TPoint at{Left() - origin.X, Top() - origin.Y};  // in the target
    // A control that does not cover its rectangle draws over what lies below it.
    if (!(ControlStyle() & csOpaque))
        StretchBlt(*surface_, 0, 0, Width(), Height(), target, at.X, at.Y, Width(), Height());
    canvas.SelectClipRegion(OffsetRegion(covered, -Left(), -Top()));
    // Lifts the clip even when Paint throws, since the surface is kept for later paints.
    struct LiftClip {
        TCanvas& canvas;
        ~LiftClip() { canvas.LiftClipRegion(); }
    } lift{canvas};
    Perform(WM_PAINT);
    const TRegion clip = OffsetRegion(covered, -origin.X, -origin.Y);
    StretchBlt(target, at.X, at.Y, Width(), Height(), *surface_, 0, 0, Width(), Height(), &clip);
}
