#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/app/Control.h"
#include "platform/app/Thread.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictures/Picture.h"
#include "transition/AnimateThread.h"
#include "transition/FrameRenderer.h"

enum TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

// Picture is always NewBitmap and Screen always ScreenBitmap.
using TCustomDrawEvent = std::function<void(TObject* Sender, TBitmap& Picture, TBitmap& Screen)>;

// An image control that passes from the image it shows to a newly assigned Picture through
// a transition style, frame by frame: in a loop on the main thread that keeps the message
// queue served between frames, or timed by an animation thread.
class TCustomTransitionImage : public TGraphicControl {
  public:
    explicit TCustomTransitionImage(TComponent* owner = nullptr);
    ~TCustomTransitionImage() override;

    // A transition is prepared and not yet finished.
    bool Busy() const { return busy_; }
    std::uint8_t Progress() const { return flags_->Progress; }
    // Renders a frame while a transition is prepared; ignored otherwise.
    void SetProgress(std::uint8_t value);
    // Starts a transition to Picture. In the loop mode returns when it has ended, been
    // stopped or put on hold; in the threaded mode once the thread runs.
    void Execute();
    // Ends the running transition at once, without OnComplete.
    void Stop();
    // Discards the shown image, unless a transition runs or the image is in use.
    void Clear();

    // What the frame renderer and the driver use.
    void InvalidatePicRect(const TRect& r);  // r in ScreenBitmap coordinates
    void CalculatePicRect();
    static TRect FitRect(const TRect& src, const TRect& bounds);
    static void DrawTiled(TCanvas& canvas, const TRect& r, const TGraphic* graphic);
    bool Painting() const { return painting_; }
    bool Stopping() const { return flags_->Stopping; }
    TBitmap& ScreenBitmap() { return *screenBitmap_; }
    const TBitmap& ScreenBitmap() const { return *screenBitmap_; }
    TBitmap* OldBitmap() const { return oldBitmap_.get(); }
    TBitmap* NewBitmap() const { return newBitmap_.get(); }
    TBitmap& PaintBuffer() { return *paintBuffer_; }
    const TRect& PicRect() const { return picRect_; }
    std::shared_ptr<TAnimateThread> AnimateThread() const { return animateThread_.lock(); }

    // Composes the whole control in PaintBuffer and draws it on Canvas. A window's repaint
    // takes the shorter road of PaintOn instead.
    void Paint() override;
    // Composes the whole control in PaintBuffer.
    void ComposePaintBuffer();
    void WndProc(TMessage& message) override;

  protected:
    void PaintOn(TBitmap& target, TPoint origin, const TRegion& area) override;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TBackgroundMode BgMode() const { return bgMode_; }
    void SetBgMode(TBackgroundMode value);
    TPicture& BgPicture() { return *bgPicture_; }
    void SetBgPicture(const TPicture* value) { bgPicture_->Assign(value); }
    bool Center() const { return center_; }
    void SetCenter(bool value);
    std::uint16_t Delay() const { return flags_->Delay; }
    void SetDelay(std::uint16_t value) { flags_->Delay = value; }
    bool Manual() const { return flags_->Manual; }
    void SetManual(bool value);
    TPicture& Picture() { return *picture_; }
    void SetPicture(const TPicture* value) { picture_->Assign(value); }
    bool Reverse() const { return flags_->Reverse; }
    void SetReverse(bool value) { flags_->Reverse = value; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool StretchFine() const { return stretchFine_; }
    void SetStretchFine(bool value);
    std::uint16_t Step() const { return step_; }
    void SetStep(std::uint16_t value);
    TShowStyle Style() const { return style_; }
    void SetStyle(TShowStyle value) { style_ = value; }
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool value) { threaded_ = value; }
    TThreadPriority ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(TThreadPriority value) { threadPriority_ = value; }

    TCustomDrawEvent OnAfterNewFrame;
    TCustomDrawEvent OnBeforeNewFrame;
    TCustomDrawEvent OnCustomDraw;
    TNotifyEvent OnChange;
    TNotifyEvent OnComplete;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnProgress;

    virtual void PictureChanged(TObject* Sender);
    void BgPictureChanged(TObject* Sender);
    void AdjustClientSize();

  private:
    // Background and ScreenBitmap on `canvas`, the control's top-left corner at `at`, within
    // the canvas's clip.
    void ComposeOn(TCanvas& canvas, TPoint at);
    void PrepareTransition();
    void Animate();
    void AnimateInLoop();
    void TransitionFinished();
    // `backward`: the progress went down, uncovering old picture the frame may not report.
    void RenderFrame(bool backward);
    void ReleaseTransitionBitmaps();
    std::uint8_t NextProgress() const;
    void DetachThread();
    void StepFromThread(std::uint64_t serial);  // the thread's frame step
    void ThreadFinished(std::uint64_t serial);  // the thread's OnTerminate
    bool InFrameOfCurrentThread() const {
        return threadFrameSerial_ != 0 && threadFrameSerial_ == animateSerial_;
    }

    std::unique_ptr<TPicture> picture_;
    std::unique_ptr<TPicture> bgPicture_;
    TBackgroundMode bgMode_ = bmTiled;
    bool autoSize_ = true;
    bool center_ = false;
    bool stretch_ = false;
    bool stretchFine_ = false;
    bool threaded_ = true;
    TThreadPriority threadPriority_ = tpNormal;
    TShowStyle style_ = 51;
    std::uint16_t step_ = 4;
    bool busy_ = false;
    bool painting_ = false;
    TRect picRect_;
    // Shared so that a frame in progress keeps drawing on live bitmaps when a handler it
    // fires stops the transition or destroys the control.
    std::shared_ptr<TBitmap> screenBitmap_;
    std::shared_ptr<TBitmap> oldBitmap_;
    std::shared_ptr<TBitmap> newBitmap_;
    std::unique_ptr<TBitmap> paintBuffer_;
    FrameMemory frameMemory_;  // of the frame left in ScreenBitmap
    bool endsOnNew_ = false;   // the frame left in ScreenBitmap is NewBitmap whole

    std::shared_ptr<TTransitionFlags> flags_;
    std::weak_ptr<TAnimateThread> animateThread_;
    std::uint64_t animateSerial_ = 0;      // 0: no animation thread
    std::uint64_t threadFrameSerial_ = 0;  // the thread whose frame is being rendered
    std::uint64_t transition_ = 0;         // counts Execute calls, to tell transitions apart
    // Expires when the control is destroyed: code that fired a handler checks it before
    // touching the control again.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class TTransitionImage : public TCustomTransitionImage {
  public:
    using TCustomTransitionImage::TCustomTransitionImage;

    using TCustomTransitionImage::AutoSize;
    using TCustomTransitionImage::BgMode;
    using TCustomTransitionImage::BgPicture;
    using TCustomTransitionImage::Center;
    using TCustomTransitionImage::Delay;
    using TCustomTransitionImage::Manual;
    using TCustomTransitionImage::Picture;
    using TCustomTransitionImage::Reverse;
    using TCustomTransitionImage::SetAutoSize;
    using TCustomTransitionImage::SetBgMode;
    using TCustomTransitionImage::SetBgPicture;
    using TCustomTransitionImage::SetCenter;
    using TCustomTransitionImage::SetDelay;
    using TCustomTransitionImage::SetManual;
    using TCustomTransitionImage::SetPicture;
    using TCustomTransitionImage::SetReverse;
    using TCustomTransitionImage::SetStep;
    using TCustomTransitionImage::SetStretch;
    using TCustomTransitionImage::SetStretchFine;
    using TCustomTransitionImage::SetStyle;
    using TCustomTransitionImage::SetThreaded;
    using TCustomTransitionImage::SetThreadPriority;
    using TCustomTransitionImage::Step;
    using TCustomTransitionImage::Stretch;
    using TCustomTransitionImage::StretchFine;
    using TCustomTransitionImage::Style;
    using TCustomTransitionImage::Threaded;
    using TCustomTransitionImage::ThreadPriority;

    using TCustomTransitionImage::OnAfterNewFrame;
    using TCustomTransitionImage::OnBeforeNewFrame;
    using TCustomTransitionImage::OnChange;
    using TCustomTransitionImage::OnComplete;
    using TCustomTransitionImage::OnCustomDraw;
    using TCustomTransitionImage::OnMouseEnter;
    using TCustomTransitionImage::OnMouseLeave;
    using TCustomTransitionImage::OnProgress;
};
