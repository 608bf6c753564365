/*
 * Composes the control's client area from its colour, the background picture and ScreenBitmap, and
 * turns messages, property changes and drawn frames into repaints. Painting goes through Paint and
 * its buffer or through PaintOn straight onto the window's band, and both end in ComposeOn.
 * picRect_ holds the unstretched place of ScreenBitmap and has to follow the bitmap's size, the
 * client size and the centring. While painting_ is set, nested paints are dropped and the display
 * setters ask for no repaint.
 */
#include "transition/TransitionImage.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Window.h"

namespace {

// Holds a canvas lock for a scope, released also when drawing throws.
class CanvasLock {
  public:
    explicit CanvasLock(TCanvas& canvas) : canvas_(canvas) { canvas_.Lock(); }
    ~CanvasLock() { canvas_.Unlock(); }
    CanvasLock(const CanvasLock&) = delete;
    CanvasLock& operator=(const CanvasLock&) = delete;

  private:
    TCanvas& canvas_;
};

}  // namespace

TCustomTransitionImage::TCustomTransitionImage(TComponent* owner)
    : TGraphicControl(owner),
      picture_(std::make_unique<TPicture>()),
      bgPicture_(std::make_unique<TPicture>()),
      screenBitmap_(std::make_shared<TBitmap>()),
      paintBuffer_(std::make_unique<TBitmap>()),
      flags_(std::make_shared<TTransitionFlags>()) {
    SetControlStyle(ControlStyle() | csOpaque);
    // Holds a bare pointer to the control in flags that a thread may keep alive longer, so the
    // destructor must clear it.
    flags_->Step = [this](std::uint64_t serial) { StepFromThread(serial); };
    picture_->OnChange = [this] { PictureChanged(this); };
    bgPicture_->OnChange = [this] { BgPictureChanged(this); };
    SetBounds(Left(), Top(), 100, 100);
}

TCustomTransitionImage::~TCustomTransitionImage() {
    // Comes first, so that a late StepFromThread returns without drawing and OnComplete does not
    // fire while the thread is waited for.
    MarkDestroying();
    if (animateSerial_ != 0) {
        if (InFrameOfCurrentThread()) {
            // The thread waits for this very frame: it is let go instead of waited for.
            DetachThread();
        } else if (const auto thread = animateThread_.lock()) {
            thread->Terminate();
            thread->WaitFor();
        }
    }
    flags_->Step = nullptr;
    picture_->OnChange = nullptr;
    bgPicture_->OnChange = nullptr;
}

void TCustomTransitionImage::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    if (autoSize_) AdjustClientSize();
}

void TCustomTransitionImage::SetBgMode(TBackgroundMode value) {
    if (value == bgMode_) return;
    bgMode_ = value;
    if (bgPicture_->HasGraphic() && !painting_) Invalidate();
}

void TCustomTransitionImage::SetCenter(bool value) {
    if (value == center_) return;
    center_ = value;
    if (!picture_->HasGraphic()) return;
    CalculatePicRect();
    if (!screenBitmap_->Empty() && !painting_) Invalidate();
}

void TCustomTransitionImage::SetStretch(bool value) {
    if (value == stretch_) return;
    // picRect_ describes the unstretched place, so a change of stretching needs a repaint but no
    // new rectangle.
    stretch_ = value;
    if (!screenBitmap_->Empty() && !painting_) Invalidate();
}

void TCustomTransitionImage::SetStretchFine(bool value) {
    if (value == stretchFine_) return;
    stretchFine_ = value;
    if (!screenBitmap_->Empty() && !painting_) Invalidate();
}

void TCustomTransitionImage::SetStep(std::uint16_t value) {
    // A step of 0 would leave the progress standing and the transition without an end: 0 becomes
    // 1, and 250 becomes 100.
    step_ = std::clamp<std::uint16_t>(value, 1, 100);
}

void TCustomTransitionImage::Paint() {
    ComposePaintBuffer();
    TCanvas& own = Canvas();
    CanvasLock lock(own);
    own.Draw(0, 0, *paintBuffer_);
}

void TCustomTransitionImage::PaintOn(TBitmap& target, TPoint origin, const TRegion& area) {
    // Straight onto the window's band, within the area being repainted: a transition frame
    // pays for one copy of what it changed, not for the whole screen through buffers.
    if (painting_ || !Application.IsMainThread()) return;
    TRegion covered = TRegion::Rect(BoundsRect());
    covered.Combine(area, TRegionOp::And);
    if (covered.IsEmpty()) return;
    painting_ = true;
    TCanvas& canvas = target.Canvas();
    // The bounds and the area are in the parent's coordinates, the band's canvas starts at origin:
    // a control at Left 50 in a band from 30 draws from x 20.
    canvas.SelectClipRegion(OffsetRegion(covered, -origin.X, -origin.Y));
    // Runs also when drawing throws; a painting_ left set would block later paints.
    struct EndPainting {
        bool& painting;
        TCanvas& canvas;
        ~EndPainting() {
            canvas.LiftClipRegion();
            painting = false;
        }
    } end{painting_, canvas};
    ComposeOn(canvas, {Left() - origin.X, Top() - origin.Y});
}

void TCustomTransitionImage::ComposePaintBuffer() {
    const TRect c = ClientRect();
    paintBuffer_->SetSize(c.Width(), c.Height());
    TCanvas& canvas = paintBuffer_->Canvas();
    CanvasLock lock(canvas);
    ComposeOn(canvas, {0, 0});
}

// Draws from back to front in client coordinates shifted by `at`. PrepareTransition uses it as
// well, to capture what the control shows as the old picture.
void TCustomTransitionImage::ComposeOn(TCanvas& canvas, TPoint at) {
    const auto moved = [at](TRect r) { return r.Offset(at.X, at.Y); };
    const TRect c = ClientRect();
    const TGraphic* background = bgPicture_->Graphic();
    TRect picture;  // where ScreenBitmap lands, in client coordinates
    if (!screenBitmap_->Empty())
        picture = !stretch_      ? TRect::At(picRect_.TopLeft(),
                                             {screenBitmap_->Width(), screenBitmap_->Height()})
                  : stretchFine_ ? FitRect(picRect_, c)
                                 : c;
    canvas.Brush.Color = Color();
    // A background may leave gaps, or not be drawn at all under bmNone, so the colour then fills
    // the whole area.
    if (background || picture.IsEmpty()) {
        canvas.FillRect(moved(c));
    } else {
        // The picture covers its own rectangle; only the bands around it need the colour.
        const TRect p = picture.Intersect(c);
        // With a client area of 100 x 100 and the picture from 20,10 to 80,90, these are rows 0 to
        // 10 and 90 to 100 at full width, then columns 0 to 20 and 80 to 100 between them.
        for (const TRect& band :
             {TRect{c.Left, c.Top, c.Right, p.Top}, TRect{c.Left, p.Bottom, c.Right, c.Bottom},
              TRect{c.Left, p.Top, p.Left, p.Bottom}, TRect{p.Right, p.Top, c.Right, p.Bottom}})
            if (!band.IsEmpty()) canvas.FillRect(moved(band));
    }
    if (background) {
        switch (bgMode_) {
            case bmNone:
                break;
            case bmTiled:
                DrawTiled(canvas, moved(c), background);
                break;
            case bmStretched:
                canvas.StretchDraw(moved(c), *background);
                break;
            case bmCentered:
                canvas.Draw(at.X + (c.Width() - background->Width()) / 2,
                            at.Y + (c.Height() - background->Height()) / 2, *background);
                break;
        }
    }
    if (!picture.IsEmpty()) {
        if (!stretch_)
            canvas.Draw(at.X + picRect_.Left, at.Y + picRect_.Top, *screenBitmap_);
        else
            canvas.StretchDraw(moved(picture), *screenBitmap_);
    }
    if (Designing()) {
        canvas.Pen.Style = TPenStyle::psDash;
        canvas.FrameRect(moved({0, 0, Width(), Height()}));
    }
}

void TCustomTransitionImage::DrawTiled(TCanvas& canvas, const TRect& r, const TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    const int w = graphic->Width();
    const int h = graphic->Height();
    // The extra row and column cover the remainder: a height of 100 with tiles of 30 gives 4 rows,
    // starting at 0, 30, 60 and 90.
    const int rows = r.Height() / h + 1;
    const int cols = r.Width() / w + 1;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            canvas.Draw(r.Left + (j - 1) * w, r.Top + (i - 1) * h, *graphic);
}

TRect TCustomTransitionImage::FitRect(const TRect& src, const TRect& bounds) {
    const int sw = src.Width();
    const int sh = src.Height();
    const int bw = bounds.Width();
    const int bh = bounds.Height();
    int w = 0;
    int h = 0;
    // The smaller ratio limits the size: 200 x 100 into 100 x 100 compares 1 with 0.5, so the
    // result is 100 x 50, placed 25 down.
    if (static_cast<double>(bh) / sh > static_cast<double>(bw) / sw) {
        w = MulDiv(sw, bw, sw);
        h = MulDiv(sh, bw, sw);
    } else {
        w = MulDiv(sw, bh, sh);
        h = MulDiv(sh, bh, sh);
    }
    return TRect{0, 0, w, h}.Offset(bounds.Left + (bw - w) / 2, bounds.Top + (bh - h) / 2);
}

void TCustomTransitionImage::CalculatePicRect() {
    const TBitmap& screen = *screenBitmap_;
    if (screen.Empty()) return;
    picRect_ = {0, 0, screen.Width(), screen.Height()};
    // The offset turns negative for a bitmap larger than the client area: 140 wide in 100 starts
    // at -20, cut evenly on both sides.
    if (center_)
        picRect_ = picRect_.Offset((ClientWidth() - screen.Width()) / 2,
                                   (ClientHeight() - screen.Height()) / 2);
}

// Takes a rectangle in ScreenBitmap's coordinates, maps it the way ComposeOn places the bitmap,
// then moves it into the parent's coordinates.
void TCustomTransitionImage::InvalidatePicRect(const TRect& r) {
    TRect area = r;
    if (stretch_) {
        const TRect d = stretchFine_ ? FitRect(picRect_, ClientRect()) : ClientRect();
        const int pw = picRect_.Width();
        const int ph = picRect_.Height();
        const int dw = d.Width();
        const int dh = d.Height();
        // A picture 100 wide, shown 200 wide from d.Left 10, turns columns 0 to 50 into 10 to 110.
        area = {MulDiv(r.Left, dw, pw) + d.Left, MulDiv(r.Top, dh, ph) + d.Top,
                MulDiv(r.Right, dw, pw) + d.Left, MulDiv(r.Bottom, dh, ph) + d.Top};
    } else {
        if (center_) area = area.Offset(picRect_.Left, picRect_.Top);
        area = area.Intersect(picRect_);
    }
    if (Destroying() || !Parent()) return;
    Parent()->InvalidateRect(area.Offset(Left(), Top()));
}

void TCustomTransitionImage::AdjustClientSize() {
    if (!picture_->HasGraphic() || Align() != alNone) return;
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
}

// Leaves ScreenBitmap alone: a new picture comes into view through Execute, not by being assigned.
void TCustomTransitionImage::PictureChanged(TObject*) {
    if (Destroying()) return;
    if (picture_->HasGraphic() && autoSize_) AdjustClientSize();
    Fire(OnChange, this);
}

void TCustomTransitionImage::BgPictureChanged(TObject*) {
    if (bgMode_ != bmNone && !painting_) Invalidate();
}

void TCustomTransitionImage::Clear() {
    if (busy_ || screenBitmap_->Empty()) return;
    TCanvas& canvas = screenBitmap_->Canvas();
    // Only a probe: while the canvas is locked elsewhere, the bitmap is in use and stays.
    if (!canvas.TryLock()) return;
    canvas.Unlock();
    // Replaced rather than emptied, since after a transition this may be the picture's own bitmap.
    screenBitmap_ = std::make_shared<TBitmap>();
    Invalidate();
}

void TCustomTransitionImage::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND:
            // Reports the background as erased; ComposeOn covers the whole client area, and
            // erasing first would flicker.
            message.Result = 1;
            return;
        case WM_PAINT: {
            if (painting_ || !Application.IsMainThread()) return;
            // Also keeps a frame rendered during the paint from calling Update.
            painting_ = true;
            struct EndPainting {
                bool& painting;
                ~EndPainting() { painting = false; }
            } end{painting_};
            TGraphicControl::WndProc(message);
            return;
        }
        case WM_SIZE:
            // The base class goes first, so that the picture is centred in the new client size.
            TGraphicControl::WndProc(message);
            if (!picture_->HasGraphic()) return;
            CalculatePicRect();
            if (!screenBitmap_->Empty() && !painting_) Invalidate();
            return;
        case CM_MOUSEENTER:
            TGraphicControl::WndProc(message);
            Fire(OnMouseEnter, this);
            return;
        case CM_MOUSELEAVE:
            TGraphicControl::WndProc(message);
            Fire(OnMouseLeave, this);
            return;
        default:
            TGraphicControl::WndProc(message);
    }
}
