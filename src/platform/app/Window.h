#pragma once
#include <functional>
#include <vector>

#include "platform/app/Component.h"
#include "platform/app/Control.h"
#include "platform/app/Messages.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;

// A top-level window (a form): the controls placed on it, and the area that needs repainting.
// Borderless: its size is its client size.
class TWindow : public TComponent {
  public:
    explicit TWindow(TComponent* owner = nullptr);
    ~TWindow() override;

    HWND Handle() const { return handle_; }

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    void SetBounds(int left, int top, int width, int height);

    TColor Color() const { return color_; }
    void SetColor(TColor color);  // passed on to controls with ParentColor

    bool Visible() const { return visible_; }
    void Show();
    void Hide();
    // Fires OnClose and hides the window; closing the application's main window ends the
    // application.
    void Close();

    const std::vector<TControl*>& Controls() const { return controls_; }

    // Marks `r` (client coordinates) for repainting; the background is not erased first
    // where opaque controls cover it.
    void InvalidateRect(const TRect& r);
    void Invalidate() { InvalidateRect(ClientRect()); }
    bool NeedsPaint() const { return !invalid_.IsEmpty(); }
    const TRegion& InvalidArea() const { return invalid_; }
    // Presents the invalid area now.
    void Update();
    // Paints `r` (client coordinates) a band of a few rows at a time, the background and then
    // the controls in their order, and hands each band over with the rectangle of the window
    // it shows from its top-left pixel on. The window keeps no pixels of its own: the back
    // ends present from these bands, and no bitmap of the whole window is made.
    using TBandTaker = std::function<void(const TBitmap& band, const TRect& shows)>;
    void PaintBands(const TRect& r, const TBandTaker& take);

    // The control under a client position: the last visible, enabled one added there.
    TControl* ControlAt(int x, int y) const;

    std::intptr_t Perform(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Messages sent or posted to the window; nothing by default.
    virtual void WndProc(TMessage& message);
    // Input from the back end, routed to the window's events and its controls.
    void HandleInput(const TInputEvent& event);

    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnClose;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

  private:
    friend class TControl;
    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);
    void Realign();
    void SetHover(TControl* control);
    // Paints `r` into `target`, whose top-left pixel shows the window's (r.Left, r.Top).
    void PaintArea(TBitmap& target, const TRect& r);

    HWND handle_ = 0;
    TRect bounds_;
    TColor color_ = clBtnFace;
    bool visible_ = false;
    bool aligning_ = false;
    TBitmap band_;  // of PaintBands
    TRegion invalid_;
    std::vector<TControl*> controls_;
    TControl* hover_ = nullptr;
};
