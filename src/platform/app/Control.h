#pragma once
#include <functional>
#include <memory>

#include "platform/app/Component.h"
#include "platform/app/Messages.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Region.h"

class TWindow;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TControlStyleFlag : unsigned {
    csOpaque = 1u << 0,  // covers its whole rectangle: the parent paints nothing behind it
};

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A control placed on a window, in the window's client coordinates. It has no window of
// its own: it paints on the parent when the parent repaints the area it covers.
class TControl : public TComponent {
  public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    TWindow* Parent() const { return parent_; }
    void SetParent(TWindow* parent);

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    TRect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    // A control has no border: the client area is the whole control.
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int width) { SetWidth(width); }
    void SetClientHeight(int height) { SetHeight(height); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TColor Color() const { return color_; }
    void SetColor(TColor color);  // also ends ParentColor
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    unsigned ControlStyle() const { return controlStyle_; }

    // Marks the whole control for repainting.
    void Invalidate();
    // Repaints whatever is marked on the parent, now.
    void Update();

    std::intptr_t Perform(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

  protected:
    void SetControlStyle(unsigned style) { controlStyle_ = style; }
    // The parent asks the control to paint `area` (parent client coordinates) onto `target`,
    // whose top-left pixel shows the parent's point `origin`; nothing by default.
    virtual void PaintOn(TBitmap& target, TPoint origin, const TRegion& area);

  private:
    friend class TWindow;
    void ParentColorChanged();

    TWindow* parent_ = nullptr;
    TRect bounds_;
    TAlign align_ = alNone;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    bool visible_ = true;
    bool enabled_ = true;
    unsigned controlStyle_ = 0;
};

// A control that draws itself: Paint draws on Canvas, in the control's own coordinates, and
// only the area being repainted reaches the parent.
class TGraphicControl : public TControl {
  public:
    explicit TGraphicControl(TComponent* owner = nullptr);
    ~TGraphicControl() override;

    TCanvas& Canvas();

    void WndProc(TMessage& message) override;

  protected:
    virtual void Paint() {}
    void PaintOn(TBitmap& target, TPoint origin, const TRegion& area) override;

  private:
    std::unique_ptr<TBitmap> surface_;
};

// `region` moved by (dx, dy).
TRegion OffsetRegion(const TRegion& region, int dx, int dy);
