/*
 * Feeds real pointer and key input through xdotool and checks the TInputEvent values that come out
 * of the SDL back end. A test sets up SdlApp before its window, so that the window is made on that
 * back end, then sends one action and waits for the matching event. WaitForInput discards whatever
 * does not match, so events have to be awaited in the order they arrive. The last test goes the
 * other way: it moves and hides the cursor through the application and asks the X server and SDL
 * what happened.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "XScreen.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"

namespace {

using Kind = TInputEvent::Kind;

// The predicate keeps a reference to the window and asks for its handle at each event, so the
// window must outlive it.
auto For(const TWindow& window, Kind kind) {
    return [&window, kind](const TInputEvent& e) {
        return e.window == window.Handle() && e.kind == kind;
    };
}

TEST(SdlInput, KeysAndButtonsReachTheFullScreenWindow) {
    SdlApp app;
    TWindow window;
    window.SetBounds(0, 0, ScreenWidth(), ScreenHeight());
    MakeTopmost(window);
    window.Show();
    // xdotool types into whichever window has the focus, so keys sent before the activation could
    // go elsewhere.
    EXPECT_TRUE(app.WaitForInput(For(window, Kind::Activate)));
    Application.ProcessMessages();

    struct KeyCase {
        const char* keys;
        TKey key;
        TShiftState shift;
    };
    // Shift does not change the key itself: shift+a arrives as 'a' with ssShift beside it. F5 has
    // no character, so its code is 0x8000 | 62 = 0x803E.
    for (const KeyCase& c : {KeyCase{"Escape", 27, 0}, KeyCase{"shift+a", 'a', ssShift},
                             KeyCase{"ctrl+Return", 13, ssCtrl},
                             KeyCase{"F5", 0x8000 | 62, 0}}) {  // 62: the scan code of F5
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(XDoTool(std::string("key ") + c.keys));
        // The modifier keys come first as keys of their own.
        const auto e = app.WaitForInput(
            [&](const TInputEvent& e) { return For(window, Kind::KeyDown)(e) && e.Key == c.key; });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Key, c.key);
        EXPECT_EQ(e->Shift, c.shift);
    }

    ASSERT_TRUE(XDoTool("mousemove 300 200"));
    // The window starts at (0, 0), so client and screen coordinates are the same here.
    const auto move = app.WaitForInput(
        [&](const TInputEvent& e) { return For(window, Kind::MouseMove)(e) && e.X == 300; });
    ASSERT_TRUE(move);
    EXPECT_EQ(move->Y, 200);

    struct ButtonCase {
        int xButton;
        TMouseButton button;
        TShiftState held;
    };
    for (const ButtonCase& c : {ButtonCase{1, mbLeft, ssLeft}, ButtonCase{2, mbMiddle, ssMiddle},
                                ButtonCase{3, mbRight, ssRight}}) {
        SCOPED_TRACE(c.xButton);
        ASSERT_TRUE(XDoTool("click " + std::to_string(c.xButton)));
        const auto down = app.WaitForInput(For(window, Kind::MouseDown));
        ASSERT_TRUE(down);
        EXPECT_EQ(down->Button, c.button);
        // The button being pressed already counts as held in its own MouseDown; the mask ignores
        // other bits.
        EXPECT_EQ(down->Shift & c.held, c.held);
        EXPECT_EQ((TPoint{down->X, down->Y}), (TPoint{300, 200}));
        // Waiting for the release first would have thrown the press away.
        const auto up = app.WaitForInput(For(window, Kind::MouseUp));
        ASSERT_TRUE(up);
        EXPECT_EQ(up->Button, c.button);
    }
}

TEST(SdlInput, PointerOverAPlacedWindowArrivesInClientCoordinatesAndLeaves) {
    SdlApp app;
    TWindow window;
    window.SetBounds(100, 50, 300, 200);
    window.Show();
    Application.ProcessMessages();
    ASSERT_TRUE(XDoTool("mousemove 150 120"));
    const auto move = app.WaitForInput(For(window, Kind::MouseMove));
    ASSERT_TRUE(move);
    // 150 - 100 = 50 and 120 - 50 = 70: the window's origin is taken off.
    EXPECT_EQ((TPoint{move->X, move->Y}), (TPoint{50, 70}));
    ASSERT_TRUE(XDoTool("mousemove 700 600"));
    EXPECT_TRUE(app.WaitForInput(For(window, Kind::MouseLeave)));
}

TEST(SdlInput, CursorMovesAreClampedToTheScreen) {
    SdlApp app;
    XScreen x;
    const auto pointer = [&] {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(x.Get(), x.Root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return TPoint{rx, ry};
    };
    // One past the last pixel on both axes: (1024, 768) must end at (1023, 767).
    SetCursorPos(ScreenWidth(), ScreenHeight());
    EXPECT_TRUE(Eventually([&] { return pointer() == TPoint{1023, 767}; }));
    SetCursorPos(-20, 40);
    EXPECT_TRUE(Eventually([&] { return pointer() == TPoint{0, 40}; }));
    // The display count: hidden below zero, shown again at zero.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    // One show after two hides only brings the count from -2 to -1, so the cursor stays hidden.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
