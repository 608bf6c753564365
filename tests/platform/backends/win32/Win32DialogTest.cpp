// The Win32 dialog toolkit on a desktop (Wine on an X server): each kind of control, driven from
// a thread of the test's own through the messages a user's actions send, while ShowModal
// serves the dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/win32/Win32Dialog.h"
#include "platform/system/win32/WinText.h"

namespace {

// Client size of the test dialog in pixels; the frame comes on top of it.
constexpr int kWidth = 305, kHeight = 200;

TDialogDesign Design(const std::string& caption) {
    return {.Caption = caption,
            .ClientWidth = kWidth,
            .ClientHeight = kHeight,
            .Color = 0xE7F7FF,
            .Font = {}};
}

// Gives every control the same 97 by 25, whatever its text. Labels do not keep that size: the size
// test finds one with an empty caption 0 wide.
TDialogControlDesign Control(TDialogControlKind kind, int left, int top, std::string caption,
                             TDialogFont font = {}) {
    return {.Kind = kind,
            .Left = left,
            .Top = top,
            .Width = 97,
            .Height = 25,
            .Caption = std::move(caption),
            .Font = std::move(font)};
}

// Holds a fresh dialog for each test. A test adds its controls and handlers first, then calls
// ShowWhile, which serves the dialog on the test's own thread while a second thread plays the
// user. Results are mostly checked after ShowWhile has returned, when that second thread has been
// joined.
class Win32DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Creating the dialog throws where there is no desktop; the test is then skipped, not
        // failed, and its body does not run.
        try {
            dialog_ = TWin32DialogToolkit().CreateDialog(Design(Caption()));
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no desktop: " << e.what();
        }
    }

    // The running test's name is part of the title, so that FindWindowW picks out this test's
    // dialog and not one of another test that is open at the same time.
    static std::string Caption() {
        return std::string("Setup [") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "]";
    }

    // Serves the dialog while `drive` runs on a thread of its own with the shown window; the
    // dialog is asked to close when `drive` returns, unless it has closed already (a request
    // left in the queue would close it at its next showing).
    void ShowWhile(const std::function<void(HWND)>& drive) {
        std::thread driver;
        // The driver starts only once the dialog is being shown. The join below depends on this
        // handler having run, since joining a thread that was never started throws.
        dialog_->OnShow = [&] {
            driver = std::thread([&] {
                // The window need not be visible yet when OnShow fires, so the driver waits for it
                // before it touches any control.
                const HWND window = WaitFor([&] {
                    const HWND found = ::FindWindowW(kWin32DialogClass, Wide(Caption()).c_str());
                    return found && ::IsWindowVisible(found) ? found : nullptr;
                });
                if (!window) return;
                drive(window);
                // Posted, not sent, so the request queues up behind whatever `drive` has posted,
                // and those messages are handled before the dialog closes.
                if (::IsWindowVisible(window)) ::PostMessageW(window, WM_CLOSE, 0, 0);
            });
        };
        // Returns once the dialog has closed. The join then lets the driver finish before the
        // locals it refers to go away.
        dialog_->ShowModal();
        driver.join();
    }

    // Calls `find` every 20 ms until it gives a handle, for at most 10 seconds. Tests also wait
    // for plain conditions this way, returning the dialog's window to mean yes and null to mean
    // not yet. On a timeout the test is marked as failed but runs on, so callers that need the
    // handle must check for null.
    template <typename Find>
    static HWND WaitFor(Find find) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const HWND found = find()) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "no window came";
        return nullptr;
    }

    // Looks among the direct children for an exact class and text; a button's text includes its
    // ampersand, as in "&Ok". Gives null if there is none.
    static HWND Child(HWND window, const wchar_t* cls, const std::string& text) {
        return ::FindWindowExW(window, nullptr, cls, Wide(text).c_str());
    }
    // The outer rectangle, in screen coordinates, so a control's place in the dialog has to be
    // worked out from the frame's.
    static RECT Bounds(HWND window) {
        RECT bounds{};
        ::GetWindowRect(window, &bounds);
        return bounds;
    }
    // Asks the control for its font handle and reads the description behind it. A control that
    // answers with no font leaves the result all zero.
    static LOGFONTW FontOf(HWND control) {
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
        ::GetObjectW(handle, sizeof font, &font);
        return font;
    }

    std::unique_ptr<TDialogWindow> dialog_;
};

TEST_F(Win32DialogTest, ClicksReachEachControlAndTheCheckBoxHasChangedFirst) {
    TDialogControl& check =
        dialog_->AddControl(Control(TDialogControlKind::dcCheckBox, 24, 72, "Mute music"));
    TDialogControl& button =
        dialog_->AddControl(Control(TDialogControlKind::dcButton, 216, 161, "&Ok"));
    TDialogControl& link =
        dialog_->AddControl(Control(TDialogControlKind::dcLink, 29, 106, "someone@example.org",
                                    {.Color = clBlue, .Underline = true}));
    TDialogControl& label =
        dialog_->AddControl(Control(TDialogControlKind::dcLabel, 29, 23, "Title:"));
    std::vector<std::string> clicks;
    std::vector<bool> checkedAtClick;
    for (auto* control : {&check, &button, &link, &label})
        control->OnClick = [&clicks, control] { clicks.push_back(control->Caption()); };
    // Replaces the handler the loop has just set, to record the box's state at the moment of the
    // click too.
    check.OnClick = [&] {
        clicks.push_back("Mute music");
        checkedAtClick.push_back(check.Checked());
    };
    ShowWhile([&](HWND window) {
        const HWND box = Child(window, L"Button", "Mute music");
        // A failed ASSERT leaves only this lambda; ShowWhile still closes the dialog and the test
        // goes on to its checks.
        ASSERT_TRUE(box);
        ::SendMessageW(box, BM_CLICK, 0, 0);
        ::SendMessageW(box, BM_CLICK, 0, 0);
        ::SendMessageW(box, BM_CLICK, 0, 0);
        ::SendMessageW(Child(window, L"Button", "&Ok"), BM_CLICK, 0, 0);
        // The link and the label get the same press and release, but only the link reports a
        // click.
        for (const char* text : {"someone@example.org", "Title:"}) {
            const HWND stat = Child(window, L"Static", text);
            ASSERT_TRUE(stat) << text;
            ::SendMessageW(stat, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            ::SendMessageW(stat, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
    });
    EXPECT_EQ(clicks, (std::vector<std::string>{"Mute music", "Mute music", "Mute music", "&Ok",
                                                "someone@example.org"}));
    // The box starts unchecked and toggles before OnClick runs, so three clicks read true, false,
    // true.
    EXPECT_EQ(checkedAtClick, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(check.Checked());
    // Set by the program, the box fires nothing.
    check.SetChecked(false);
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(clicks.size(), 5u);
}

TEST_F(Win32DialogTest, EnterEscapeAndSpaceGoToTheDialogWhereverTheFocusIs) {
    TDialogControl& check =
        dialog_->AddControl(Control(TDialogControlKind::dcCheckBox, 24, 72, "Mute music"));
    dialog_->AddControl(Control(TDialogControlKind::dcButton, 216, 161, "&Ok"));
    int clicks = 0;
    check.OnClick = [&] { ++clicks; };
    std::vector<TDialogKey> keys;
    dialog_->OnKey = [&](TDialogKey key) { keys.push_back(key); };
    ShowWhile([&](HWND window) {
        const HWND box = Child(window, L"Button", "Mute music");
        const HWND ok = Child(window, L"Button", "&Ok");
        // Posted as the keyboard would, to the focused control or the window itself; the
        // letter goes nowhere.
        for (const auto& [target, key] : {std::pair{box, VK_SPACE},
                                          {box, VK_RETURN},
                                          {ok, VK_ESCAPE},
                                          {window, VK_RETURN},
                                          {ok, 'A'},
                                          {ok, VK_SPACE}}) {
            ::PostMessageW(target, WM_KEYDOWN, key, 1);
            ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        }
    });
    // Six presses give five keys, in the order they were posted: the 'A' is dropped, and the
    // others are reported whichever window they were posted to.
    EXPECT_EQ(keys, (std::vector<TDialogKey>{TDialogKey::dkSpace, TDialogKey::dkEnter,
                                             TDialogKey::dkEscape, TDialogKey::dkEnter,
                                             TDialogKey::dkSpace}));
    // The check box itself took none of them.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(check.Checked());
}

TEST_F(Win32DialogTest, TheDialogHasItsSizeInTheCentreAndLabelsTheirTextsSize) {
    TDialogControl& title = dialog_->AddControl(
        Control(TDialogControlKind::dcLabel, 29, 23, "Title:", {.Height = -13, .Bold = true}));
    dialog_->AddControl(Control(TDialogControlKind::dcLink, 29, 127,
                                "Web address:", {.Color = clBlue, .Underline = true}));
    // Filled in by the driver while the dialog shows and checked once it has closed.
    RECT client{}, frame{}, titleShort{}, titleLong{}, titleEmpty{}, webBounds{};
    LOGFONTW titleFont{}, webFont{};
    ShowWhile([&](HWND window) {
        ::GetClientRect(window, &client);
        frame = Bounds(window);
        const HWND label = Child(window, L"Static", "Title:");
        ASSERT_TRUE(label);
        titleShort = Bounds(label);
        titleFont = FontOf(label);
        const HWND link = Child(window, L"Static", "Web address:");
        ASSERT_TRUE(link);
        webBounds = Bounds(link);
        webFont = FontOf(link);
    });
    title.SetCaption("Title:Summer by the lake");
    // Measured after the change, outside the loop: the window still exists.
    const HWND window = ::FindWindowW(kWin32DialogClass, Wide(Caption()).c_str());
    ASSERT_TRUE(window);
    // Finding the label by its new text also shows that the caption reached the control.
    titleLong = Bounds(Child(window, L"Static", "Title:Summer by the lake"));
    title.SetCaption("");
    // Only the title has an empty text, so the search cannot hit the link.
    titleEmpty = Bounds(Child(window, L"Static", ""));

    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // For a centred frame, left plus right equals the screen's width. An odd remainder costs one:
    // a frame of 311 on a screen of 1024 starts at 356 and ends at 667, which adds up to 1023.
    EXPECT_NEAR(frame.left + frame.right, screenWidth, 1);
    EXPECT_NEAR(frame.top + frame.bottom, screenHeight, 1);

    // Half the difference between frame and client width is the side border. With a frame of 311
    // the border is 3, so a label 32 from the frame's edge is at the designed 29.
    EXPECT_EQ(titleShort.left - frame.left - (frame.right - frame.left - kWidth) / 2, 29);
    EXPECT_GT(titleShort.right - titleShort.left, 10);
    EXPECT_GE(titleShort.bottom - titleShort.top, 13);
    // The new caption has 24 characters against 6. Letters differ in width, so the check asks for
    // more than three times the width, not four.
    EXPECT_GT(titleLong.right - titleLong.left, 3 * (titleShort.right - titleShort.left));
    EXPECT_EQ(titleEmpty.right - titleEmpty.left, 0);
    EXPECT_GT(webBounds.right - webBounds.left, 10);

    // A negative height in a LOGFONTW is the height of the characters, not of the whole cell.
    EXPECT_EQ(titleFont.lfHeight, -13);
    EXPECT_EQ(titleFont.lfWeight, FW_BOLD);
    EXPECT_FALSE(titleFont.lfUnderline);
    // The link's design sets only colour and underline, so this height, the weight and the face
    // are defaults.
    EXPECT_EQ(webFont.lfHeight, -11);
    EXPECT_EQ(webFont.lfWeight, FW_NORMAL);
    EXPECT_TRUE(webFont.lfUnderline);
    EXPECT_EQ(std::wstring(webFont.lfFaceName), L"MS Sans Serif");
}

TEST_F(Win32DialogTest, ThePointerOverALinkIsReportedAndTakesTheHand) {
    TDialogControl& link =
        dialog_->AddControl(Control(TDialogControlKind::dcLink, 29, 106, "someone@example.org",
                                    {.Color = clBlue, .Underline = true}));
    std::vector<std::string> events;
    link.OnMouseEnter = [&] {
        events.push_back("enter");
        dialog_->SetCursor(TDialogCursor::crHandPoint);
    };
    link.OnMouseLeave = [&] {
        events.push_back("leave");
        dialog_->SetCursor(TDialogCursor::crDefault);
    };
    HCURSOR overLink = nullptr, movedOver = nullptr, away = nullptr;
    ShowWhile([&](HWND window) {
        const RECT bounds = Bounds(Child(window, L"Static", "someone@example.org"));
        ::SetCursorPos((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        // Here the window only stands for yes; the wait ends with the first event.
        WaitFor([&] { return events.empty() ? nullptr : window; });
        // The handler logs "enter" before it sets the cursor, so seeing the event does not yet
        // mean that the hand is showing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CURSORINFO info{};
        // GetCursorInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        ::GetCursorInfo(&info);
        overLink = info.hCursor;
        // Moving on over the link keeps the hand, which the link's own class would not.
        ::SetCursorPos(bounds.left + 3, (bounds.top + bounds.bottom) / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::GetCursorInfo(&info);
        movedOver = info.hCursor;
        ::SetCursorPos(bounds.left - 20, bounds.top - 20);
        WaitFor([&] { return events.size() < 2 ? nullptr : window; });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::GetCursorInfo(&info);
        away = info.hCursor;
    });
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    EXPECT_EQ(overLink, ::LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(movedOver, ::LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(away, ::LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(Win32DialogTest, AnErrorShowsInAMessageBoxOverTheDialog) {
    std::wstring shown;
    // ShowError runs inside the key handler and holds it until the box is answered. The driver
    // therefore posts the key: if it sent it, it would wait for a box that only it can dismiss.
    dialog_->OnKey = [&](TDialogKey) { dialog_->ShowError("Invalid stream format."); };
    ShowWhile([&](HWND window) {
        ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
        // #32770 is the system's own window class for dialogs, message boxes included.
        const HWND box = WaitFor([] { return ::FindWindowW(L"#32770", L"Tolvex"); });
        if (!box) return;
        wchar_t text[256] = {};
        ::GetDlgItemTextW(box, 0xFFFF, text, 256);
        shown = text;
        EXPECT_EQ(::GetWindow(box, GW_OWNER), window);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        // Waits until the box has gone, so that the close request ShowWhile posts next is not
        // picked up by the box's own message loop.
        WaitFor([&] { return ::IsWindow(box) ? nullptr : window; });
    });
    EXPECT_EQ(shown, L"Invalid stream format.");
}

TEST_F(Win32DialogTest, CloseEndsTheLoopAndTheWindowsOwnCloseRequestCloses) {
    TDialogControl& button =
        dialog_->AddControl(Control(TDialogControlKind::dcButton, 216, 161, "&Ok"));
    button.OnClick = [&] { dialog_->Close(); };
    // Starts as true, so that false afterwards proves the driver got as far as reading it.
    bool visibleAfter = true;
    ShowWhile([&](HWND window) {
        ::SendMessageW(Child(window, L"Button", "&Ok"), BM_CLICK, 0, 0);
        // Once the window is hidden, ShowWhile posts no WM_CLOSE, so nothing is left over to end
        // the second showing early.
        WaitFor([&] { return ::IsWindowVisible(window) ? nullptr : window; });
        visibleAfter = ::IsWindowVisible(window);
    });
    EXPECT_FALSE(visibleAfter);
    // Shown again, the title bar's close request (Alt+F4) ends it as well.
    ShowWhile([](HWND) {});
}

}  // namespace
