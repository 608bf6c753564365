/*
 * Keeps a top-level window's controls, its invalid area and the routing of input to them. Changes
 * only add to the invalid area; Update hands that area to the back end, which gets the pixels
 * through PaintBands. Painting goes through the control list from first to last and hit testing
 * from last to first, so the control drawn on top is the one that gets the mouse. Handlers may
 * add, remove or destroy controls, so code that calls them looks things up again or works on
 * copies afterwards.
 */
#include "platform/app/Window.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/graphics/Canvas.h"

TWindow::TWindow(TComponent* owner) : TComponent(owner) {
    // Without a back end the window must not get registered: its destructor would never run.
    TBackend& backend = Application.Backend();
    handle_ = Application.AddWindow(*this);
    backend.WindowCreated(*this);
}

TWindow::~TWindow() {
    MarkDestroying();
    // The list holds plain pointers and deletes nothing; a control that outlives the window must
    // not keep pointing to it.
    for (TControl* control : controls_) control->parent_ = nullptr;
    controls_.clear();
    hover_ = nullptr;
    if (Application.MainForm() == this) Application.SetMainForm(nullptr);
    if (Application.HasBackend()) Application.Backend().WindowDestroyed(handle_);
    Application.RemoveWindow(handle_);
}

void TWindow::SetBounds(int left, int top, int width, int height) {
    // A negative width or height becomes 0, which leaves an empty client area.
    const TRect bounds{left, top, left + std::max(width, 0), top + std::max(height, 0)};
    if (bounds == bounds_) return;
    const bool resized = bounds.Width() != Width() || bounds.Height() != Height();
    bounds_ = bounds;
    if (resized) {
        // Cuts off what lies outside the new size. This matters most when the window shrinks to
        // nothing, since Invalidate then adds no area and would leave the old one standing. A mere
        // move skips all this.
        invalid_.Combine(TRegion::Rect(ClientRect()), TRegionOp::And);
        Realign();
        Invalidate();
    }
    Application.Backend().WindowBoundsChanged(*this);
}

void TWindow::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Invalidate();
    // Comes after the new colour is stored, so that a control asking its window for the colour
    // gets the new one.
    for (TControl* control : controls_) control->ParentColorChanged();
}

void TWindow::Show() {
    if (visible_) return;
    visible_ = true;
    Invalidate();
    Application.Backend().ShowWindow(*this, true);
    if (OnShow) OnShow(this);
}

void TWindow::Hide() {
    if (!visible_) return;
    visible_ = false;
    Application.Backend().ShowWindow(*this, false);
}

void TWindow::Close() {
    if (OnClose) OnClose(this);
    Hide();
    if (Application.MainForm() == this) Application.Terminate();
}

void TWindow::InvalidateRect(const TRect& r) {
    const TRect area = r.Intersect(ClientRect());
    if (area.IsEmpty()) return;
    invalid_.Combine(TRegion::Rect(area), TRegionOp::Or);
}

void TWindow::Update() {
    if (invalid_.IsEmpty()) return;
    // Taken out before presenting, so that whatever is invalidated while painting is kept for the
    // next Update instead of being wiped. The explicit reset is needed because a moved-from region
    // need not be empty.
    const TRegion area = std::move(invalid_);
    invalid_ = TRegion();
    Application.Backend().Present(*this, area);
}

void TWindow::PaintBands(const TRect& r, const TBandTaker& take) {
    const TRect area = r.Intersect(ClientRect());
    if (area.IsEmpty()) return;
    // About 1 MB: at 3840 x 2160 a band of 91 rows across, where the whole window would be
    // 25 MB; a narrow area goes in fewer bands of more rows.
    constexpr int kBandBytes = 1 << 20;
    // The area is not empty here, so the division is sound and the upper limit is at least 1. An
    // area 100 wide and 600 high allows 3495 rows and is clamped to 600, a single band.
    const int rows = std::clamp(kBandBytes / (3 * area.Width()), 1, area.Height());
    band_.Reshape(area.Width(), rows);
    for (int y = area.Top; y < area.Bottom; y += rows) {
        // The last band may be shorter than the bitmap: 200 rows in bands of 91 give 91, 91 and
        // 18. Only the rows within `shows` are valid then; those below are left from the band
        // before.
        const TRect shows{area.Left, y, area.Right, std::min(y + rows, area.Bottom)};
        PaintArea(band_, shows);
        // The same bitmap is refilled for the next band, so the taker must use or copy the pixels
        // before it returns.
        take(band_, shows);
    }
}

void TWindow::PaintArea(TBitmap& target, const TRect& r) {
    const TPoint origin = r.TopLeft();
    const TRegion area = TRegion::Rect(r);
    // The background shows only where no opaque control lies over it.
    TRegion background = area;
    for (const TControl* control : controls_) {
        if (!control->Visible() || !(control->ControlStyle() & csOpaque)) continue;
        // Subtracts the control from the background: the part they share is found first, then
        // flipped out with Xor. Without the And, the parts of the control outside the background
        // would be added to it.
        TRegion covered = TRegion::Rect(control->BoundsRect());
        covered.Combine(background, TRegionOp::And);
        background.Combine(covered, TRegionOp::Xor);
    }
    TCanvas& canvas = target.Canvas();
    // Regions are in window coordinates and the bitmap starts at `origin`, so a band from row 91
    // on has its clip moved up by 91.
    canvas.SelectClipRegion(OffsetRegion(background, -origin.X, -origin.Y));
    canvas.Brush.Color = color_;
    canvas.FillRect({0, 0, r.Width(), r.Height()});
    canvas.LiftClipRegion();

    // By index: a control may leave the window while the others paint.
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->Visible()) controls_[i]->PaintOn(target, origin, area);
}

TControl* TWindow::ControlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        // Right and bottom edges are exclusive, so two controls side by side never both claim a
        // pixel.
        const TRect b = (*it)->BoundsRect();
        if ((*it)->Visible() && (*it)->Enabled() && x >= b.Left && x < b.Right && y >= b.Top &&
            y < b.Bottom)
            return *it;
    }
    return nullptr;
}

std::intptr_t TWindow::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    TMessage message{.Msg = msg, .WParam = wParam, .LParam = lParam};
    WndProc(message);
    return message.Result;
}

void TWindow::WndProc(TMessage&) {}

void TWindow::SetHover(TControl* control) {
    if (control == hover_) return;
    if (TControl* left = hover_) {
        // Cleared before the call, so that a handler that leads back here does not send a second
        // leave to the same control.
        hover_ = nullptr;
        left->Perform(CM_MOUSELEAVE);
    }
    // The leave handler may have removed the control that is entered.
    if (control && std::find(controls_.begin(), controls_.end(), control) != controls_.end()) {
        hover_ = control;
        control->Perform(CM_MOUSEENTER);
    }
}

void TWindow::HandleInput(const TInputEvent& e) {
    using Kind = TInputEvent::Kind;
    switch (e.kind) {
        case Kind::Activate:
            if (OnActivate) OnActivate(this);
            return;
        case Kind::CloseRequest:
            Close();
            return;
        case Kind::KeyDown:
            if (OnKeyDown) {
                // The handler takes the key by reference; it gets a copy, and what it writes there
                // is dropped.
                TKey key = e.Key;
                OnKeyDown(this, key, e.Shift);
            }
            return;
        case Kind::MouseLeave:
            SetHover(nullptr);
            return;
        case Kind::MouseMove:
        case Kind::MouseDown:
        case Kind::MouseUp:
            break;
    }
    // The position is looked up again below, because the enter and leave handlers run here may
    // move, hide or remove controls.
    SetHover(ControlAt(e.X, e.Y));
    // Mouse input goes to the control under the pointer, in its coordinates, else to the
    // window.
    TControl* target = ControlAt(e.X, e.Y);
    TObject* sender = target ? static_cast<TObject*>(target) : this;
    const int x = target ? e.X - target->Left() : e.X;
    const int y = target ? e.Y - target->Top() : e.Y;
    // Copies: a handler may destroy the control that holds it.
    const TMouseMoveEvent move = target ? target->OnMouseMove : OnMouseMove;
    const TMouseEvent down = target ? target->OnMouseDown : OnMouseDown;
    const TMouseEvent up = target ? target->OnMouseUp : OnMouseUp;
    if (e.kind == Kind::MouseMove && move) move(sender, e.Shift, x, y);
    if (e.kind == Kind::MouseDown && down) down(sender, e.Button, e.Shift, x, y);
    if (e.kind == Kind::MouseUp && up) up(sender, e.Button, e.Shift, x, y);
}

void TWindow::InsertControl(TControl& control) {
    controls_.push_back(&control);
    if (control.Align() != alNone) Realign();
}

void TWindow::RemoveControl(TControl& control) {
    std::erase(controls_, &control);
    // Otherwise the next SetHover would send a leave message to a control that may be gone.
    if (hover_ == &control) hover_ = nullptr;
}

void TWindow::Realign() {
    // Moving a control can lead to another request to align; the flag makes such nested calls
    // return at once.
    if (aligning_) return;
    aligning_ = true;
    TRect rest = ClientRect();
    // Edges first, in this order, each taking its strip from what is left; then the client.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        // Within a pass, controls go in the order they were added. In 800 x 600, a top strip of
        // 50, a bottom one of 30 and a left one of 200 leave the client control 600 x 520 at (200,
        // 50).
        for (TControl* c : controls_) {
            if (c->Align() != pass || !c->Visible()) continue;
            switch (pass) {
                case alTop:
                    c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
                    // Reads the height back after SetBounds, so the strip taken is the one the
                    // control really has.
                    rest.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
                    rest.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
                    rest.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
                    rest.Right -= c->Width();
                    break;
                case alClient:
                    c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
                    break;
                case alNone:
                    break;
            }
        }
    }
    aligning_ = false;
}
