/*
 * Checks the tick count, the event loop, timers and the use of the application without a back end.
 * HeadlessApp installs a back end for as long as it lives, with a clock that moves only when a
 * test advances it or something waits, so ticks can be compared exactly. Tests put input, messages
 * or due timers in place, run the loop, and then look at what windows and handlers recorded. The
 * fixture comes first in each test because a window cannot be created without a back end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Screen.h"
#include "platform/app/Timer.h"
#include "platform/app/Window.h"
#include "platform/system/Errors.h"
#include "support/HeadlessApp.h"

namespace {

// Records message numbers in the order of delivery and passes nothing on to TWindow.
class RecordingWindow : public TWindow {
  public:
    std::vector<std::uint32_t> Messages;
    void WndProc(TMessage& message) override { Messages.push_back(message.Msg); }
};

TEST(Clock, TickCountWrapsAndDifferencesStayRight) {
    // Starts at 0xFFFFFFF6, ten ticks before the 32-bit count wraps. Sleeping 25 uses those ten to
    // reach 0 and leaves 15.
    HeadlessApp app(0xFFFFFFFFull - 9);
    const std::uint32_t before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF6u);
    Sleep(25);
    EXPECT_EQ(GetTickCount(), 15u);
    // Unsigned subtraction wraps as well, so 15 less 0xFFFFFFF6 gives the 25 that really passed.
    EXPECT_EQ(GetTickCount() - before, 25u);
}

TEST(Clock, ADeadlineBecomesATimeoutThatEndsAtItAndStaysWithinTwoToTheThirty) {
    HeadlessApp app(1000);
    // With the clock at 1000, no deadline gives -1, a wait without end, while a deadline reached
    // or past gives no timeout at all. Later ones give the difference, 1041 becoming 41, held to 1
    // << 30 so that even 1 << 40 fits an int.
    const struct {
        std::optional<std::uint64_t> deadline;
        std::optional<int> timeout;
    } cases[] = {
        {std::nullopt, -1}, {999, std::nullopt},          {1000, std::nullopt},           {1001, 1},
        {1000 + 41, 41},    {1000 + (1u << 30), 1 << 30}, {1000 + (1ull << 40), 1 << 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeoutUntil(c.deadline), c.timeout) << c.deadline.value_or(0);
}

TEST(Application, WaitForEventOrDeadlineWaitsUntilTheDeadlineWhenNothingArrives) {
    HeadlessApp app;
    const std::uint32_t start = GetTickCount();
    // The headless clock moves on by the wait itself, so it must stop at 41 exactly.
    Application.WaitForEventOrDeadline(start + 41);
    EXPECT_EQ(GetTickCount() - start, 41u);
    // A deadline already past returns at once, also across the wrap of the tick count.
    Application.WaitForEventOrDeadline(start - 5);
    EXPECT_EQ(GetTickCount() - start, 41u);
}

TEST(Application, WaitForEventOrDeadlineServesEventsAsTheyComeDue) {
    HeadlessApp app;
    const std::uint32_t start = GetTickCount();
    std::vector<std::uint32_t> handled;  // ticks after start
    RecordingWindow window;
    window.OnKeyDown = [&](TObject*, TKey&, TShiftState) {
        handled.push_back(GetTickCount() - start);
    };
    TTimer timer;
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        handled.push_back(GetTickCount() - start);
        // One firing is enough: left enabled, the timer would end the second wait at 20 instead of
        // 41.
        timer.SetEnabled(false);
    };
    app.Backend().Inject({.kind = TInputEvent::Kind::KeyDown, .window = window.Handle()});

    // Pending input is served at once; the wait then ends when the timer is due, and the
    // next call serves it.
    Application.WaitForEventOrDeadline(start + 41);
    EXPECT_EQ(handled, std::vector<std::uint32_t>{0});
    EXPECT_EQ(GetTickCount() - start, 10u);
    Application.WaitForEventOrDeadline(start + 41);
    EXPECT_EQ(handled, (std::vector<std::uint32_t>{0, 10}));
    EXPECT_EQ(GetTickCount() - start, 41u);
}

TEST(Application, WaitEndsWhenAnotherThreadPostsAndDropsMessagesForGoneWindows) {
    HeadlessApp app;
    RecordingWindow window;
    HWND gone = 0;
    {
        RecordingWindow temporary;
        // The window dies at the end of the block; only its number is kept, to post to a handle
        // that no longer exists.
        gone = temporary.Handle();
    }
    Application.PostMessage(gone, WM_USER, 0, 0);
    std::thread poster([&] { Application.PostMessage(window.Handle(), WM_USER + 7, 1, 2); });
    while (window.Messages.empty()) Application.HandleMessage();
    // A std::thread must be joined before it is destroyed, or the program is ended.
    poster.join();
    // The first message, to the gone window, was dropped without an error and did not reach this
    // window.
    EXPECT_EQ(window.Messages, std::vector<std::uint32_t>{WM_USER + 7});
}

TEST(Application, TimersFireEveryIntervalAndZeroNeverFires) {
    HeadlessApp app;
    const std::uint32_t start = GetTickCount();
    std::vector<std::uint32_t> fired;
    int zeroFired = 0;
    TTimer timer;
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { fired.push_back(GetTickCount() - start); };
    TTimer zero;
    zero.SetInterval(0);
    zero.OnTimer = [&](TObject*) { ++zeroFired; };

    while (fired.size() < 3) Application.HandleMessage();
    // Nobody advances the clock here: each wait for a message moves it to the time the timer is
    // due.
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{100, 200, 300}));

    // Disabled it is silent; enabling again counts a whole interval from then.
    timer.SetEnabled(false);
    // Ten intervals pass while the timer is off; none is delivered, and none is made up for later.
    app.Clock().Advance(1000);
    Application.ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
    timer.SetEnabled(true);
    // One tick short of the interval counted from enabling, so nothing fires until the next tick.
    app.Clock().Advance(99);
    Application.ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
    app.Clock().Advance(1);
    Application.ProcessMessages();
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(zeroFired, 0);
}

TEST(Application, HandlerErrorsGoToTheDefaultReportAndTheLoopGoesOn) {
    HeadlessApp app;
    RecordingWindow window;
    TTimer timer;
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        // Has to come before the throw, or the timer would stay enabled and fire again.
        timer.SetEnabled(false);
        throw std::runtime_error("Picture is broken");
    };
    // The timer is due and a message is waiting before the loop runs, so one call has to get past
    // the failing handler to deliver the message.
    app.Clock().Advance(10);
    Application.PostMessage(window.Handle(), WM_USER, 0, 0);
    EXPECT_NO_THROW(Application.ProcessMessages());
    EXPECT_EQ(app.Backend().Errors, std::vector<std::string>{"Picture is broken"});
    EXPECT_EQ(window.Messages.size(), 1u);
}

TEST(Application, RunCallsIdleWhenTheQueueIsEmptyUntilTerminated) {
    HeadlessApp app;
    RecordingWindow window;
    int idle = 0;
    Application.OnIdle = [&](TObject*, bool& done) {
        // Posting from the idle handler is how a window starts its work once idle.
        if (++idle == 3)
            Application.Terminate();
        else
            Application.PostMessage(window.Handle(), WM_USER + idle, 0, 0);
        done = true;
    };
    Application.Run();
    // The first two idle calls each post a message, which is delivered before the next idle call;
    // the third terminates.
    EXPECT_EQ(idle, 3);
    EXPECT_EQ(window.Messages, (std::vector<std::uint32_t>{WM_USER + 1, WM_USER + 2}));
}

// Nothing below the program picks a back end: until one is installed every use of it fails
// with one clear message and leaves nothing behind for the back end installed later.
TEST(Application, WithoutABackEndEveryUseFailsClearly) {
    bool queuedRan = false;
    HWND before = 0;
    {
        HeadlessApp app;
        // The temporary window is gone after this line, but its handle number remains to compare
        // with later.
        before = TWindow().Handle();
    }
    const std::vector<std::pair<const char*, std::function<void()>>> uses = {
        {"Backend", [] { Application.Backend(); }},
        {"ProcessMessages", [] { Application.ProcessMessages(); }},
        {"HandleMessage", [] { Application.HandleMessage(); }},
        {"WaitForEventOrDeadline", [] { Application.WaitForEventOrDeadline(GetTickCount() + 5); }},
        {"Terminate", [] { Application.Terminate(); }},
        {"PostMessage", [&] { Application.PostMessage(before, WM_USER, 0, 0); }},
        {"Queue", [&] { Application.Queue([&] { queuedRan = true; }); }},
        {"HandleException",
         [] { Application.HandleException(std::make_exception_ptr(std::runtime_error("x"))); }},
        {"a window", [] { TWindow window; }},
        {"the screen", [] { ScreenWidth(); }},
    };
    for (const auto& [name, use] : uses) {
        SCOPED_TRACE(name);
        try {
            use();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // The whole text is compared, so each use must fail with the same error and not with
            // one of its own.
            EXPECT_STREQ(e.what(), "No back end installed");
        }
    }
    // The refused Terminate must not leave its mark, or the next loop would end at once.
    EXPECT_FALSE(Application.Terminated());

    // Declared outside the block so that it is destroyed after the fixture.
    std::unique_ptr<TWindow> outliving;
    {
        HeadlessApp app;
        Application.ProcessMessages();
        // The refused Queue call must not have kept its function, or this first pass of the loop
        // would have run it.
        EXPECT_FALSE(queuedRan);
        outliving = std::make_unique<TWindow>();
        // The refused window took no handle: the one before this is the first fixture's.
        EXPECT_EQ(outliving->Handle(), before + 1);
        EXPECT_EQ(ScreenWidth(), 1024);
    }
    // The fixture takes its back end away again; a window left over still goes quietly.
    EXPECT_THROW(Application.Backend(), Exception);
    EXPECT_NO_THROW(outliving.reset());
}

}  // namespace
