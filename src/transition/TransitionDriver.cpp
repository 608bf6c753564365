// The animation driver of the control: Execute and Stop, the frame loop on the main thread,
// and the steps and the end of a transition timed by an animation thread.
#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "transition/AnimateThread.h"
#include "transition/TransitionImage.h"

namespace {

std::uint64_t lastThreadSerial = 0;  // main thread only

}  // namespace

void TCustomTransitionImage::Execute() {
    if (busy_ || !picture_->HasGraphic()) return;
    busy_ = true;
    const std::uint64_t transition = ++transition_;
    const std::weak_ptr<int> alive = alive_;
    try {
        PrepareTransition();
        // A handler of the first frame may have stopped or replaced this transition.
        if (alive.expired() || transition_ != transition || !busy_) return;
        if (!Manual()) Animate();
    } catch (...) {
        if (!alive.expired() && transition_ == transition) {
            ReleaseTransitionBitmaps();
            busy_ = false;
        }
        throw;
    }
}

void TCustomTransitionImage::PrepareTransition() {
    // What the control shows now, composed whole (paints compose only what they repaint);
    // made for the capture alone, so that no screen-sized buffer stays between transitions.
    const TRect shownRect = ClientRect();
    auto shown = std::make_shared<TBitmap>(shownRect.Width(), shownRect.Height());
    ComposeOn(shown->Canvas(), {0, 0});  // nobody else knows this bitmap yet
    frameMemory_.Reset();
    // The last transition may have left the picture itself as ScreenBitmap; frames must not
    // draw on a picture.
    if (screenBitmap_.use_count() > 1) screenBitmap_ = std::make_shared<TBitmap>();
    TBitmap& screen = *screenBitmap_;
    screen.Canvas().Brush.Color = Color();
    screen.SetSize(picture_->Width(), picture_->Height());
    CalculatePicRect();
    const int w = screen.Width();
    const int h = screen.Height();

    // What the screen showed where the new image will lie, at the new image's size; where
    // nothing was painted, the control's colour. Most often that is all of it, as composed.
    const TRect c = ClientRect();
    const TRect source = !stretch_ ? picRect_ : stretchFine_ ? FitRect(picRect_, c) : c;
    const TRect whole{0, 0, w, h};
    if (source == whole && shownRect.Size() == whole.Size()) {
        oldBitmap_ = std::move(shown);
        oldBitmap_->Canvas().Brush.Color = Color();
    } else {
        oldBitmap_ = std::make_shared<TBitmap>();
        oldBitmap_->Canvas().Brush.Color = Color();
        oldBitmap_->SetSize(w, h);
        oldBitmap_->Canvas().CopyRect(whole, *shown, source);
    }

    // A bitmap picture is NewBitmap itself unless handlers may draw on NewBitmap: at
    // 3840 x 2160 a copy is 25 MB.
    const std::shared_ptr<TGraphic> graphic = picture_->SharedGraphic();
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
        bitmap && !OnBeforeNewFrame && !OnCustomDraw && !OnAfterNewFrame) {
        newBitmap_ = std::shared_ptr<TBitmap>(graphic, bitmap);
    } else {
        newBitmap_ = std::make_shared<TBitmap>(w, h);
        newBitmap_->Canvas().Draw(0, 0, *graphic);
    }
    endsOnNew_ = false;

    SetProgress(Reverse() ? 100 : 0);
}

void TCustomTransitionImage::SetProgress(std::uint8_t value) {
    value = std::min<std::uint8_t>(value, 100);
    if (!busy_ || value == Progress()) return;
    const bool backward = value < Progress();
    flags_->Progress = value;
    const std::weak_ptr<int> alive = alive_;
    RenderFrame(backward);
    if (alive.expired() || Destroying()) return;
    Fire(OnProgress, this);
}

void TCustomTransitionImage::RenderFrame(bool backward) {
    // Local owners: a handler that stops the transition or destroys the control leaves the
    // frame drawing on live bitmaps.
    const std::shared_ptr<TBitmap> oldBitmap = oldBitmap_;
    const std::shared_ptr<TBitmap> newBitmap = newBitmap_;
    const std::shared_ptr<TBitmap> screen = screenBitmap_;
    if (!oldBitmap || !newBitmap) return;
    const std::weak_ptr<int> alive = alive_;
    const std::uint64_t transition = transition_;

    const auto hook = [&](const TCustomDrawEvent& event) -> std::function<void()> {
        if (!event) return {};
        return [this, alive, event, newBitmap, screen] {
            if (!alive.expired()) event(this, *newBitmap, *screen);
        };
    };
    std::uint8_t progress = Progress();
    FrameTarget frame{.Old = *oldBitmap,
                      .New = *newBitmap,
                      .Screen = *screen,
                      .Style = style_,
                      .Step = step_,
                      .Progress = progress,
                      .BeforeNewFrame = hook(OnBeforeNewFrame),
                      .CustomDraw = hook(OnCustomDraw),
                      .AfterNewFrame = hook(OnAfterNewFrame),
                      .InvalidatePicRect =
                          [this, alive](const TRect& r) {
                              if (!alive.expired()) InvalidatePicRect(r);
                          },
                      .Memory = &frameMemory_};
    if (backward && !painting_ && !RendersChangesOnly(frame))
        InvalidatePicRect({0, 0, screen->Width(), screen->Height()});
    const bool drawn = RenderTransitionFrame(frame);
    if (alive.expired() || transition_ != transition || !busy_) return;
    flags_->Progress = progress;  // a cut without custom drawing ends at once
    endsOnNew_ = drawn && progress == 100 && !frame.AfterNewFrame;
    if (drawn && !painting_) Update();
}

std::uint8_t TCustomTransitionImage::NextProgress() const {
    const int p = Progress();
    if (!Reverse()) return static_cast<std::uint8_t>(std::min(p + step_, 255));
    return static_cast<std::uint8_t>(p < step_ ? 0 : p - step_);
}

void TCustomTransitionImage::Animate() {
    // A thread told to stop before (by Manual) must not step this animation as well.
    DetachThread();
    if (!threaded_) {
        AnimateInLoop();
        return;
    }
    const std::uint64_t serial = ++lastThreadSerial;
    auto thread = TThread::Make<TAnimateThread>(flags_, serial);
    thread->FreeOnTerminate = true;
    thread->SetPriority(threadPriority_);
    thread->OnTerminate = [this, alive = std::weak_ptr<int>(alive_), serial](TObject*) {
        if (!alive.expired()) ThreadFinished(serial);
    };
    animateThread_ = thread;
    animateSerial_ = serial;
    thread->Start();
}

void TCustomTransitionImage::AnimateInLoop() {
    const std::weak_ptr<int> alive = alive_;
    const std::uint64_t transition = transition_;
    // False once a handler has destroyed the control or replaced the transition: then the
    // loop must not touch either again.
    const auto mine = [&] { return !alive.expired() && transition_ == transition; };
    for (;;) {
        const std::uint32_t start = GetTickCount();
        SetProgress(NextProgress());
        if (!mine()) return;
        if (flags_->EndReached()) {
            // Unless a handler of the last frame stopped it already.
            if (busy_) TransitionFinished();
            return;
        }
        do {
            Application.WaitForEventOrDeadline(start + Delay() + 1);
            if (!mine()) return;
        } while (GetTickCount() - start <= Delay() && busy_ && !Manual() && !Stopping());
        if (!busy_ || Manual() || Stopping()) return;
    }
}

void TCustomTransitionImage::TransitionFinished() {
    animateThread_.reset();
    animateSerial_ = 0;
    if (!Stopping() && Manual()) return;
    busy_ = false;
    // A last frame that is NewBitmap whole stays as NewBitmap itself: for a bitmap picture,
    // the one screen-sized bitmap that stands until the next transition.
    if (endsOnNew_ && newBitmap_) screenBitmap_ = newBitmap_;
    ReleaseTransitionBitmaps();
    if (!Destroying() && !Stopping()) Fire(OnComplete, this);
}

void TCustomTransitionImage::ReleaseTransitionBitmaps() {
    frameMemory_.Reset();
    newBitmap_.reset();
    oldBitmap_.reset();
}

void TCustomTransitionImage::Stop() {
    if (!busy_ || Stopping()) return;
    const std::shared_ptr<TTransitionFlags> flags = flags_;  // may outlive the control
    flags->Stopping = true;
    struct ClearStopping {
        TTransitionFlags& flags;
        ~ClearStopping() { flags.Stopping = false; }
    } clear{*flags};
    const std::shared_ptr<TAnimateThread> thread = animateThread_.lock();
    if (animateSerial_ == 0 || !thread) {
        TransitionFinished();
    } else if (InFrameOfCurrentThread()) {
        // The thread waits for the frame this call comes from: let it go, finish here.
        DetachThread();
        TransitionFinished();
    } else {
        const std::weak_ptr<int> alive = alive_;
        thread->Terminate();
        thread->WaitFor();  // its end runs TransitionFinished here
        if (!alive.expired() && animateSerial_ == thread->Serial()) TransitionFinished();
    }
}

void TCustomTransitionImage::SetManual(bool value) {
    if (value == Manual()) return;
    flags_->Manual = value;
    if (!busy_) {
        flags_->Progress = Reverse() ? 100 : 0;
        return;
    }
    if (!value) Animate();
}

void TCustomTransitionImage::DetachThread() {
    if (const auto thread = animateThread_.lock()) thread->Terminate();
    animateThread_.reset();
    animateSerial_ = 0;
}

void TCustomTransitionImage::StepFromThread(std::uint64_t serial) {
    if (serial != animateSerial_ || !busy_ || Stopping() || Destroying()) return;
    const std::weak_ptr<int> alive = alive_;
    const std::uint64_t outer = threadFrameSerial_;
    threadFrameSerial_ = serial;
    try {
        SetProgress(NextProgress());
    } catch (...) {
        if (!alive.expired()) threadFrameSerial_ = outer;
        throw;
    }
    if (!alive.expired()) threadFrameSerial_ = outer;
}

void TCustomTransitionImage::ThreadFinished(std::uint64_t serial) {
    if (serial == animateSerial_) TransitionFinished();
}
