/*
 * Runs transitions of an image control inside a headless application and checks which frames come,
 * when they come on a virtual clock, and what the screen shows. In the loop mode Execute serves
 * messages itself and returns when the transition is over; in the threaded mode the test has to
 * keep handling messages for the frames to arrive on the main thread. A shared fixture records
 * frames and completions through the control's events, and many tests replace those handlers to
 * stop, hold, reverse, throw or destroy the control in the middle of a frame. Where a thread is
 * involved, a weak pointer shows that it really ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Timer.h"
#include "platform/app/Window.h"
#include "support/HeadlessApp.h"
#include "transition/TransitionImage.h"

namespace {

// With 40 columns the wipe's edge is easy to work out: at progress 50 it stands at column 20.
constexpr int kW = 40, kH = 30;

struct Frame {
    int progress;
    std::uint32_t tick;  // since the fixture began
    // Must be true in the threaded mode as well, since handlers touch the control and the window.
    bool onMainThread;
};

// A window with one image control in the loop mode, a wipe from the left, and a record of
// every frame and completion.
struct Driver {
    // Declared first, so it exists before the window and the control and outlives them.
    HeadlessApp app;
    TWindow window;
    // Held by pointer so that a test can destroy the control in the middle of its own transition.
    std::unique_ptr<TTransitionImage> image = std::make_unique<TTransitionImage>();
    std::vector<Frame> frames;
    int completes = 0;
    // Read after `app` is in place. Ticks are kept relative to it, so the first frame of a fresh
    // fixture is expected at 0.
    const std::uint32_t start = GetTickCount();
    const std::thread::id mainThread = std::this_thread::get_id();

    Driver() {
        window.SetBounds(0, 0, 200, 150);
        image->SetParent(&window);
        image->SetThreaded(false);
        image->SetStyle(5);
        // The handlers hold the address of this fixture, so it must stay where it was built.
        image->OnProgress = [this](TObject*) {
            frames.push_back({image->Progress(), GetTickCount() - start,
                              std::this_thread::get_id() == mainThread});
        };
        image->OnComplete = [this](TObject*) { ++completes; };
    }
    // Starts a transition to a picture of one colour; in the threaded mode serves the
    // thread until the transition is over.
    void Run(TColor color) {
        image->SetPicture(SolidPicture(kW, kH, color).get());
        image->Execute();
        // The pointer is tested first because a handler may have destroyed the control. A manual
        // transition stays busy until the caller ends it, so waiting for it here would go on
        // without end.
        while (image && image->Busy() && image->Threaded() && !image->Manual())
            Application.HandleMessage();
    }
    std::vector<int> Progresses() const {
        std::vector<int> result;
        for (const Frame& f : frames) result.push_back(f.progress);
        return result;
    }
    TColor Shown(int x, int y) const { return PixelAt(image->ScreenBitmap(), x, y); }
    // The control's colour may be a system colour, so it is resolved before pixels are compared
    // with it. This is what the screen shows before the first transition.
    TColor Background() const { return ColorToRGB(image->Color()); }
};

bool AllPixels(const TBitmap& bitmap, TColor color) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) != color) return false;
    return true;
}

// Both ends are included when the step meets them: Range(4, 100, 4) gives 25 values. A negative
// step counts down; the step must not be 0.
std::vector<int> Range(int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.push_back(v);
    return values;
}

TEST(Driver, FramesFollowStepAndDirectionOneDelayApart) {
    struct Case {
        int step;
        bool reverse, threaded;
        std::vector<int> progresses;  // with Reverse the preparation renders 100 first
        // Last and with a default, so that the two cases without a delay are the ones that need to
        // name it.
        std::uint16_t delay = 40;
    };
    for (const Case& c : {
             Case{4, false, false, Range(4, 100, 4)},
             Case{30, false, false, {30, 60, 90, 100}},
             Case{30, true, false, {100, 70, 40, 10, 0}},
             Case{100, false, false, {100}},
             Case{4, false, true, Range(4, 100, 4)},
             Case{30, true, true, {100, 70, 40, 10, 0}},
             Case{50, false, false, {50, 100}, 0},
             Case{50, false, true, {50, 100}, 0},
         }) {
        SCOPED_TRACE(::testing::Message()
                     << "step " << c.step << (c.reverse ? " reverse" : "")
                     << (c.threaded ? " threaded" : " loop") << " delay " << c.delay);
        // A fresh fixture for each case brings the clock back to the start and the screen back to
        // the background.
        Driver d;
        d.image->SetStep(static_cast<std::uint16_t>(c.step));
        d.image->SetReverse(c.reverse);
        d.image->SetThreaded(c.threaded);
        d.image->SetDelay(c.delay);
        d.Run(clBlue);
        EXPECT_EQ(d.Progresses(), c.progresses);
        EXPECT_EQ(d.completes, 1);
        EXPECT_FALSE(d.image->Busy());
        // The copy of the old screen is given up once the transition is over.
        EXPECT_EQ(d.image->OldBitmap(), nullptr);
        // The loop waits until more than Delay has passed since the frame began; the thread
        // sleeps out the rest of Delay. Rendering takes no time on the virtual clock.
        const std::uint32_t spacing = c.threaded ? c.delay : c.delay + 1u;
        const std::size_t first = c.reverse ? 1 : 0;  // the preparation's frame is not timed
        for (std::size_t i = first; i < d.frames.size(); ++i) {
            // The first timed frame is due at once: neither mode waits a Delay before it.
            EXPECT_EQ(d.frames[i].tick, (i - first) * spacing) << "frame " << i;
            EXPECT_TRUE(d.frames[i].onMainThread);
        }
        // A reversed transition ends on the old screen, here the empty background, even though
        // blue was the picture set.
        const TColor last = c.reverse ? d.Background() : clBlue;
        EXPECT_EQ(d.Shown(0, 0), last);
        EXPECT_EQ(d.Shown(kW - 1, kH - 1), last);
    }
}

// Frames that take time to render: each frame's OnProgress moves the virtual clock on by
// `cost` after the frame has been recorded. The next frame is paced from the moment the
// previous one began, so the rendering time counts toward Delay.
TEST(Driver, RenderingTimeCountsTowardTheDelay) {
    struct Case {
        bool threaded;
        std::uint32_t cost;
        // For the loop at cost 40 the clock stands at 40 after the frame, which is not yet more
        // than Delay, so the next frame comes at 41. At cost 55 both modes are late already and go
        // on without waiting.
        std::vector<std::uint32_t> ticks;  // Step 25, Delay 40: frames at 25, 50, 75, 100
    };
    for (const Case& c : {
             // The thread sleeps out what is left of Delay, or not at all.
             Case{true, 15, {0, 40, 80, 120}},
             Case{true, 39, {0, 40, 80, 120}},
             Case{true, 40, {0, 40, 80, 120}},
             Case{true, 55, {0, 55, 110, 165}},
             // The loop waits until more than Delay has passed since the frame began.
             Case{false, 15, {0, 41, 82, 123}},
             Case{false, 40, {0, 41, 82, 123}},
             Case{false, 41, {0, 41, 82, 123}},
             Case{false, 55, {0, 55, 110, 165}},
         }) {
        SCOPED_TRACE(::testing::Message()
                     << (c.threaded ? "threaded" : "loop") << ", frames of " << c.cost << " ms");
        Driver d;
        d.image->SetStep(25);
        d.image->SetDelay(40);
        d.image->SetThreaded(c.threaded);
        // The fixture's recorder is kept and called from the new handler, so that frames are still
        // recorded.
        const TNotifyEvent record = d.image->OnProgress;
        d.image->OnProgress = [&](TObject* sender) {
            // Recording comes before the clock is moved; the other way round each tick would
            // include the frame's own cost.
            record(sender);
            d.app.Clock().Advance(c.cost);
        };
        d.Run(clBlue);
        EXPECT_EQ(d.Progresses(), (std::vector<int>{25, 50, 75, 100}));
        std::vector<std::uint32_t> ticks;
        for (const Frame& f : d.frames) ticks.push_back(f.tick);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(d.completes, 1);
    }
}

TEST(Driver, ExecuteAfterACompletedTransitionFirstShowsTheOldScreenAgain) {
    Driver d;
    d.image->SetStep(50);
    d.Run(clRed);
    // Drops the frames of the first transition, which was there to leave a completed one behind.
    d.frames.clear();
    bool wholeImageInvalid = false;
    d.image->OnBeforeNewFrame = [&](TObject*, TBitmap&, TBitmap&) {
        // At progress 0 the old screen is put back, so the whole control must be marked for
        // repainting, not just the strip that a wipe step changes.
        if (d.image->Progress() == 0)
            wholeImageInvalid = d.window.InvalidArea().Bounds() == TRect{0, 0, kW, kH};
    };
    d.Run(clBlue);
    // The extra 0 in front is the old screen shown again; a first transition in a fresh fixture
    // starts directly with its first step.
    EXPECT_EQ(d.Progresses(), (std::vector<int>{0, 50, 100}));
    EXPECT_TRUE(wholeImageInvalid);
}

TEST(Driver, ReverseEndsOnWhatWasShownBefore) {
    Driver d;
    // A cut puts red on the screen in one frame and leaves the progress at 100, which is where a
    // reversed transition begins.
    d.image->SetStyle(0);
    d.Run(clRed);
    d.frames.clear();
    d.image->SetStyle(5);
    d.image->SetReverse(true);
    d.image->SetStep(50);
    // At 100 already, so the preparation renders nothing; the wipe then recedes.
    std::vector<TColor> row;
    // Takes the leftmost and the rightmost pixel after each frame. At 50 the left half is still
    // blue and the right one red again; at 0 both are red.
    d.image->OnAfterNewFrame = [&](TObject*, TBitmap&, TBitmap& screen) {
        row.push_back(PixelAt(screen, 0, 0));
        row.push_back(PixelAt(screen, kW - 1, 0));
    };
    d.Run(clBlue);
    EXPECT_EQ(d.Progresses(), (std::vector<int>{50, 0}));
    EXPECT_EQ(row, (std::vector<TColor>{clBlue, clRed, clRed, clRed}));
    EXPECT_EQ(d.Shown(kW - 1, 0), clRed);
    // Picture keeps the new blue picture although the screen went back to red: the two are allowed
    // to differ after a reversed transition.
    EXPECT_EQ(PixelAt(static_cast<TBitmap&>(*d.image->Picture().Graphic()), 0, 0), clBlue);
}

TEST(Driver, CutWithoutCustomDrawingIsOneFrame) {
    Driver d;
    d.image->SetStyle(0);
    d.Run(clBlue);
    // Step is not set here, yet there is one frame: a cut has nothing to show in between.
    EXPECT_EQ(d.Progresses(), std::vector<int>{100});
    EXPECT_EQ(d.completes, 1);
    EXPECT_EQ(d.Shown(0, 0), clBlue);
}

TEST(Driver, ManualHoldsTheTransitionForTheCallerToDrive) {
    for (bool endByStop : {false, true}) {
        SCOPED_TRACE(endByStop ? "ended by Stop" : "ended by Manual off");
        Driver d;
        d.image->SetManual(true);
        // Returns at once, since Run does not wait for a manual transition, and no frame has been
        // drawn yet.
        d.Run(clBlue);
        EXPECT_TRUE(d.image->Busy());
        EXPECT_TRUE(d.frames.empty());
        d.image->SetProgress(50);
        // Writing the value it already has must not draw a second frame.
        d.image->SetProgress(50);
        EXPECT_EQ(d.Progresses(), std::vector<int>{50});
        // Half of 40 columns is 20: columns 0 to 19 show the new picture, column 20 is the first
        // of the old.
        EXPECT_EQ(d.Shown(kW / 2 - 1, 0), clBlue);
        EXPECT_EQ(d.Shown(kW / 2, 0), d.Background());
        d.image->SetProgress(150);  // read as 100
        EXPECT_EQ(d.Progresses(), (std::vector<int>{50, 100}));
        EXPECT_EQ(d.Shown(kW - 1, 0), clBlue);
        // Reaching 100 by hand does not end the transition, as the caller may still move back.
        EXPECT_TRUE(d.image->Busy());
        EXPECT_EQ(d.completes, 0);
        // Two ways out: Stop abandons the transition without OnComplete, while switching Manual
        // off lets it run on. It finds itself at the end and completes without another frame.
        if (endByStop)
            d.image->Stop();
        else
            d.image->SetManual(false);
        EXPECT_FALSE(d.image->Busy());
        EXPECT_EQ(d.completes, endByStop ? 0 : 1);
        EXPECT_EQ(d.Progresses(), (std::vector<int>{50, 100}));
    }
}

TEST(Driver, ManualWrittenWhileIdleResetsProgressWithoutAFrame) {
    Driver d;
    d.image->SetStep(100);
    d.Run(clBlue);
    d.frames.clear();
    d.image->SetManual(true);
    // Back to where the next transition would begin: 0 going forward, and 100 below once Reverse
    // is on.
    EXPECT_EQ(d.image->Progress(), 0);
    d.image->SetReverse(true);
    d.image->SetManual(false);
    EXPECT_EQ(d.image->Progress(), 100);
    d.image->SetProgress(30);  // not busy: ignored
    EXPECT_EQ(d.image->Progress(), 100);
    EXPECT_TRUE(d.frames.empty());
}

TEST(Driver, StopFromAHandlerBetweenFramesKeepsTheMidFrame) {
    Driver d;
    std::uint32_t stoppedAt = 0;
    TTimer timer;
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) {
        // Fires once; left on, it would stop the second transition too.
        timer.SetEnabled(false);
        stoppedAt = GetTickCount() - d.start;
        d.image->Stop();
    };
    d.Run(clBlue);
    // Frames at 0, 41 and 82 ms; the timer is served when due, not at the next frame.
    EXPECT_EQ(stoppedAt, 100u);
    EXPECT_EQ(d.Progresses(), (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(d.completes, 0);
    EXPECT_FALSE(d.image->Busy());
    // Stop leaves progress and screen where the last frame put them, but the new bitmap is
    // released.
    EXPECT_EQ(d.image->Progress(), 12);
    EXPECT_EQ(d.image->NewBitmap(), nullptr);
    const int edge = 5;  // 12% of 40 columns, 4.8, rounded
    EXPECT_EQ(d.Shown(edge - 1, 0), clBlue);
    EXPECT_EQ(d.Shown(edge, 0), d.Background());

    // The next transition starts from that screen.
    std::vector<TColor> oldRow;
    // Looks at the screen before the first frame of the next transition and ignores later ones.
    // The four columns are the two ends and both sides of the old edge.
    d.image->OnBeforeNewFrame = [&](TObject*, TBitmap&, TBitmap& screen) {
        if (oldRow.empty())
            for (int x : {0, edge - 1, edge, kW - 1}) oldRow.push_back(PixelAt(screen, x, 0));
    };
    d.Run(clLime);
    // Columns 0 and 4 are blue and 5 and 39 still background, so the half-finished screen was
    // carried over and not replaced by the picture set before.
    EXPECT_EQ(oldRow, (std::vector<TColor>{clBlue, clBlue, d.Background(), d.Background()}));
    EXPECT_EQ(d.Shown(kW - 1, 0), clLime);
}

TEST(Driver, ABitmapPictureStandsAsTheScreenItselfAndNothingDrawsOnIt) {
    Driver d;
    d.image->SetStep(50);
    d.Run(clBlue);
    const auto& picture = static_cast<const TBitmap&>(*d.image->Picture().Graphic());
    // No second screen-sized bitmap stands beside the picture.
    EXPECT_EQ(&d.image->ScreenBitmap(), &picture);

    // Transitions to the same picture again, whose handlers draw on the screen or on
    // NewBitmap: the picture keeps its pixels. What a handler drew on NewBitmap shows to the end.
    using Handler = TCustomDrawEvent TTransitionImage::*;
    const auto paintRed = [](TBitmap& b) {
        b.Canvas().Brush.Color = clRed;
        b.Canvas().FillRect({0, 0, b.Width(), b.Height()});
    };
    struct Case {
        const char* name;
        Handler handler;
        TShowStyle style;
        bool onScreen;
    };
    // One case draws on the screen and two on the new bitmap. The last uses style 0: with
    // OnCustomDraw set, even a cut gets a frame at 50.
    for (const Case& c : {Case{"screen before", &TTransitionImage::OnBeforeNewFrame, 5, true},
                          Case{"NewBitmap after", &TTransitionImage::OnAfterNewFrame, 5, false},
                          Case{"NewBitmap custom", &TTransitionImage::OnCustomDraw, 0, false}}) {
        SCOPED_TRACE(c.name);
        (*d.image).*c.handler = [&](TObject*, TBitmap& newBitmap, TBitmap& screen) {
            // Draws in the middle frame alone, so what is seen at the end tells whether the
            // drawing lasted.
            if (d.image->Progress() == 50) paintRed(c.onScreen ? screen : newBitmap);
        };
        d.image->SetStyle(c.style);
        // Held manually so that the picture can be checked while the transition is still under
        // way.
        d.image->SetManual(true);
        d.image->Execute();
        d.image->SetProgress(50);
        // Checked in the middle and again at the end, since the pixels could be lost in drawing or
        // when the screen is handed over at completion.
        EXPECT_TRUE(AllPixels(picture, clBlue));
        d.image->SetProgress(100);
        d.image->SetManual(false);
        (*d.image).*c.handler = nullptr;
        EXPECT_FALSE(d.image->Busy());
        EXPECT_TRUE(AllPixels(picture, clBlue));
        // Red drawn on the screen is covered by the frame at 100. Red drawn on the new bitmap is
        // what that frame shows, so it stays.
        EXPECT_EQ(d.Shown(0, 0), c.onScreen ? clBlue : clRed);
    }
}

TEST(Driver, OnCompleteMayStartTheNextTransition) {
    Driver d;
    d.image->SetStep(50);
    d.image->OnComplete = [&](TObject*) {
        // The count limits this to one restart; without it each completion would start another
        // transition.
        if (++d.completes == 1) {
            d.image->SetPicture(SolidPicture(kW, kH, clLime).get());
            d.image->Execute();
        }
    };
    d.Run(clBlue);
    EXPECT_EQ(d.completes, 2);
    // One transition leads into the next inside OnComplete. The control must already count as
    // finished there, and the second one begins with the old screen at 0.
    EXPECT_EQ(d.Progresses(), (std::vector<int>{50, 100, 0, 50, 100}));
    EXPECT_EQ(d.Shown(0, 0), clLime);
}

TEST(Driver, ChangingDirectionMidwayTurnsBack) {
    Driver d;
    d.image->SetStep(30);
    d.image->OnProgress = [&](TObject*) {
        d.frames.push_back({d.image->Progress(), 0, true});
        // The new direction holds from the next step on: 60 - 30 = 30, then 0. Frames already
        // shown are not repeated.
        if (d.image->Progress() == 60) d.image->SetReverse(true);
    };
    d.Run(clBlue);
    EXPECT_EQ(d.Progresses(), (std::vector<int>{30, 60, 30, 0}));
    // Turning back is still one transition and completes once, now at 0.
    EXPECT_EQ(d.completes, 1);
}

TEST(Driver, AnErrorInTheLoopReleasesTheTransitionAndReachesExecute) {
    Driver d;
    d.image->OnProgress = [&](TObject*) {
        if (d.image->Progress() == 8) throw std::runtime_error("disk gone");
    };
    // In the loop mode the frames run inside Execute, so the error comes out through it to the
    // caller.
    EXPECT_THROW(d.Run(clBlue), std::runtime_error);
    EXPECT_FALSE(d.image->Busy());
    // Both bitmaps must be gone after the error, or the next Execute would meet the remains of
    // this transition. Progress stays at the frame that failed.
    EXPECT_EQ(d.image->OldBitmap(), nullptr);
    EXPECT_EQ(d.image->NewBitmap(), nullptr);
    EXPECT_EQ(d.image->Progress(), 8);
    // Without this the second run would throw again on reaching 8.
    d.image->OnProgress = nullptr;
    d.Run(clLime);
    // The one completion comes from the second run; the failed one did not report any.
    EXPECT_EQ(d.completes, 1);
}

TEST(Driver, TheControlMayBeDestroyedByAHandlerOfItsOwnTransition) {
    enum How { FromTimer, FromOnProgress, FromFrameHook };
    // Two modes and three ways give six runs. The control is gone while its own code is still
    // being called, so that code must not touch it after a handler returns.
    for (bool threaded : {false, true})
        for (How how : {FromTimer, FromOnProgress, FromFrameHook}) {
            SCOPED_TRACE(::testing::Message() << "way " << how << (threaded ? " threaded" : ""));
            Driver d;
            d.image->SetThreaded(threaded);
            TTimer timer;
            // 90 ms falls between two frames in either mode: 82 and 123 in the loop, 80 and 120
            // with the thread.
            timer.SetInterval(how == FromTimer ? 90 : 0);
            const auto destroy = [&] { d.image.reset(); };
            timer.OnTimer = [&](TObject*) { destroy(); };
            if (how == FromOnProgress)
                d.image->OnProgress = [&](TObject*) {
                    if (d.image->Progress() == 12) destroy();
                };
            if (how == FromFrameHook)
                d.image->OnBeforeNewFrame = [&](TObject*, TBitmap&, TBitmap&) {
                    if (d.image->Progress() == 12) destroy();
                };
            // Weak, so that the test does not keep the thread's object alive itself. In the loop
            // mode it stays empty and counts as expired from the start.
            std::weak_ptr<TAnimateThread> thread;
            d.image->SetPicture(SolidPicture(kW, kH, clBlue).get());
            d.image->Execute();
            // In the loop mode the control is already destroyed when Execute returns, so it must
            // be tested before use.
            if (d.image) thread = d.image->AnimateThread();
            while (d.image && d.image->Busy()) Application.HandleMessage();
            EXPECT_EQ(d.image, nullptr);
            EXPECT_EQ(d.completes, 0);
            while (!thread.expired()) Application.HandleMessage();  // the thread ends too
        }
}

TEST(Driver, ThreadedStopEndsWithoutOnCompleteFromInsideAndOutsideAFrame) {
    for (bool insideFrame : {true, false}) {
        SCOPED_TRACE(insideFrame ? "inside a frame" : "between frames");
        Driver d;
        d.image->SetThreaded(true);
        // Replaces the fixture's recorder, so it has to record the frames itself. The tick is of
        // no interest here and is left at 0.
        d.image->OnProgress = [&](TObject*) {
            d.frames.push_back({d.image->Progress(), 0, true});
            // Called while the thread is still waiting for this frame to finish, so Stop must not
            // in turn wait for the thread.
            if (insideFrame && d.image->Progress() == 12) d.image->Stop();
        };
        d.image->SetPicture(SolidPicture(kW, kH, clBlue).get());
        d.image->Execute();
        const std::weak_ptr<TAnimateThread> thread = d.image->AnimateThread();
        while (d.image->Busy() && d.image->Progress() < 12) Application.HandleMessage();
        // In the other case the frame at 12 is over and the thread is on its way to the next one.
        if (!insideFrame) d.image->Stop();
        // The control is free at once, before the thread has ended; the loop below then lets the
        // thread come to its end.
        EXPECT_FALSE(d.image->Busy());
        while (!thread.expired()) Application.HandleMessage();
        EXPECT_EQ(d.completes, 0);
        EXPECT_EQ(d.Progresses(), (std::vector<int>{4, 8, 12}));
        // The control must let go of its thread as well, not just the thread finish.
        EXPECT_EQ(d.image->AnimateThread(), nullptr);
    }
}

TEST(Driver, ThreadedManualHoldsAndReleasesWithOneThreadSteppingAtATime) {
    // Manual on and at once off again inside a frame: the first thread is told to stop and
    // a second one takes over; the frames must not come twice.
    for (bool offAtOnce : {false, true}) {
        SCOPED_TRACE(offAtOnce ? "off inside the same frame" : "off after the hold");
        Driver d;
        d.image->SetThreaded(true);
        d.image->SetStep(10);
        d.image->OnProgress = [&](TObject*) {
            d.frames.push_back({d.image->Progress(), 0, true});
            if (d.image->Progress() != 30) return;
            // Switched on inside the thread's own frame. Progress 30 is reached once in a correct
            // run, so a repeated frame would also show in the record.
            d.image->SetManual(true);
            if (offAtOnce) d.image->SetManual(false);
        };
        d.image->SetPicture(SolidPicture(kW, kH, clBlue).get());
        d.image->Execute();
        if (!offAtOnce) {
            // With the hold kept, the thread ends while the transition stays busy at 30; a thread
            // that went on would add frames to the record.
            const std::weak_ptr<TAnimateThread> first = d.image->AnimateThread();
            while (!first.expired()) Application.HandleMessage();
            EXPECT_TRUE(d.image->Busy());
            EXPECT_EQ(d.Progresses(), (std::vector<int>{10, 20, 30}));
            // Releasing the hold goes on from 30, so the next frame is 40.
            d.image->SetManual(false);
        }
        while (d.image->Busy()) Application.HandleMessage();
        // The same ten frames in both cases: none missing at the change of threads and none drawn
        // by both.
        EXPECT_EQ(d.Progresses(), Range(10, 100, 10));
        EXPECT_EQ(d.completes, 1);
    }
}

TEST(Driver, AnErrorInAThreadedFrameEndsTheTransitionAsIfComplete) {
    Driver d;
    d.image->SetThreaded(true);
    d.image->OnProgress = [&](TObject*) {
        d.frames.push_back({d.image->Progress(), 0, true});
        if (d.image->Progress() == 8) throw std::runtime_error("frame failed");
    };
    d.Run(clBlue);
    // Unlike in the loop mode, the error does not come out of Execute, which has returned before
    // the frame is drawn; Run comes back normally.
    EXPECT_FALSE(d.image->Busy());
    EXPECT_EQ(d.Progresses(), (std::vector<int>{4, 8}));
    // OnComplete is called even so, in contrast to the loop mode, so code that waits for it is not
    // left waiting.
    EXPECT_EQ(d.completes, 1);
    EXPECT_TRUE(d.app.Backend().Errors.empty());  // kept with the thread, not reported
}

TEST(Driver, DestroyingTheControlWaitsForItsThreadWithoutOnComplete) {
    Driver d;
    d.image->SetThreaded(true);
    d.image->SetPicture(SolidPicture(kW, kH, clBlue).get());
    d.image->Execute();
    // Taken while the control still exists, as there is no way to ask for the thread afterwards.
    const std::weak_ptr<TAnimateThread> thread = d.image->AnimateThread();
    while (d.frames.size() < 2) Application.HandleMessage();
    // Two frames in, the thread is surely running. Its next frame must not reach the control that
    // is gone.
    d.image.reset();
    // Destroying the control counts as breaking off, not as completing.
    EXPECT_EQ(d.completes, 0);
    while (!thread.expired()) Application.HandleMessage();
}

}  // namespace
