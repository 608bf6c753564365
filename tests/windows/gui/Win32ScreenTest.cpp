// The Win32 back end on a display (Wine on Xvfb): what its windows show, the input they turn
// into events, and the preview's child window in a host window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/backends/win32/PasswordOverWindows.h"
#include "platform/backends/win32/SystemWindows.h"
#include "platform/backends/win32/Win32Backend.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Gives each test a fresh back end installed in the application. Windows and previews are locals
// of the test body, so they are gone before TearDown removes the back end they use.
class Win32Screen : public testing::Test {
  protected:
    void SetUp() override {
        auto made = std::make_unique<TWin32Backend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
        // Application owns the back end from then on; this pointer is borrowed and must not be
        // used after TearDown.
        backend_ = made.get();
        Application.SetBackend(std::move(made));
    }
    void TearDown() override { Application.SetBackend(nullptr); }

    SysHwnd Native(const TWindow& window) {
        return SysHwndOf(backend_->NativeWindow(window.Handle()));
    }
    // The events the queue holds now, activations left out.
    std::vector<TInputEvent> Events() {
        std::vector<TInputEvent> events;
        TInputEvent e;
        // Polls until the queue is empty, so a second call returns only what arrived in between.
        // Tests rely on that when they expect exactly one event per message.
        while (backend_->PollEvent(e))
            if (e.kind != TInputEvent::Kind::Activate) events.push_back(e);
        return events;
    }

    TWin32Backend* backend_ = nullptr;
};

// What the window's device context holds at (x, y), as 0xRRGGBB.
std::uint32_t PixelAt(SysHwnd window, int x, int y) {
    const HDC dc = ::GetDC(window);
    // A COLORREF keeps red in its lowest byte, so the channels are put in reverse order: navy is
    // read as 0x800000 and returned as 0x000080. If the pixel can't be read, CLR_INVALID comes out
    // as 0xFFFFFF, which matches neither red nor navy.
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

TEST_F(Win32Screen, ShowsWhatIsPresentedAndOnlyThat) {
    TWindow window;
    window.SetBounds(0, 0, 200, 100);
    window.SetColor(clRed);
    window.Show();
    // Lets the window's first painting take place, so that the red is on the screen before its two
    // opposite corners are read.
    Application.ProcessMessages();
    const SysHwnd native = Native(window);
    ASSERT_TRUE(native);
    EXPECT_EQ(PixelAt(native, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(native, 199, 99), 0xFF0000u);

    // The colour changes everywhere, but only a rectangle of it is presented.
    window.SetColor(clNavy);
    // No messages are processed between the colour change and the probes: the application's loop
    // would present the rest of the window in navy too.
    backend_->Present(window, TRegion::Rect(10, 20, 50, 30));
    struct Probe {
        int X, Y;
        std::uint32_t Rgb;
    };
    // The right and bottom edges of the rectangle are exclusive: (49, 29) is its last navy pixel,
    // while column 50 and row 30 are still red, as are column 9 and row 19 on the other sides.
    for (const Probe p : {Probe{10, 20, 0x000080}, Probe{49, 29, 0x000080}, Probe{30, 25, 0x000080},
                          Probe{9, 20, 0xFF0000}, Probe{50, 29, 0xFF0000}, Probe{10, 19, 0xFF0000},
                          Probe{10, 30, 0xFF0000}})
        EXPECT_EQ(PixelAt(native, p.X, p.Y), p.Rgb) << "at " << p.X << ", " << p.Y;
}

TEST_F(Win32Screen, WindowMessagesBecomeInputOfTheirWindow) {
    TWindow window;
    window.SetBounds(0, 0, 200, 100);
    const SysHwnd native = Native(window);
    using Kind = TInputEvent::Kind;
    struct Case {
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
        TInputEvent Expected;
    };
    // Fields left out of an expected event keep their defaults and are compared as well, so a
    // stray button or key fails the row. The move to -5 checks the sign: its low word is 0xFFFB,
    // which would read as 65531 if taken as unsigned.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', 0, {.kind = Kind::KeyDown, .Key = 'A'}},
        {WM_SYSKEYDOWN, VK_F4, 0, {.kind = Kind::KeyDown, .Key = 0x73}},
        {WM_LBUTTONDOWN,
         MK_LBUTTON,
         MAKELPARAM(10, 20),
         {.kind = Kind::MouseDown, .X = 10, .Y = 20, .Button = mbLeft, .Shift = ssLeft}},
        {WM_RBUTTONUP,
         MK_SHIFT,
         MAKELPARAM(3, 4),
         {.kind = Kind::MouseUp, .X = 3, .Y = 4, .Button = mbRight, .Shift = ssShift}},
        {WM_MOUSEMOVE, 0, MAKELPARAM(-5, 70), {.kind = Kind::MouseMove, .X = -5, .Y = 70}},
        {WM_CLOSE, 0, 0, {.kind = Kind::CloseRequest}},
    };
    for (const Case& c : cases) {
        ::PostMessageW(native, c.Msg, c.WParam, c.LParam);
        const std::vector<TInputEvent> events = Events();
        // This has to stop the test on a mismatch, since front() on an empty list is undefined.
        ASSERT_EQ(events.size(), 1u) << "message " << c.Msg;
        const TInputEvent& e = events.front();
        EXPECT_EQ(e.kind, c.Expected.kind) << "message " << c.Msg;
        EXPECT_EQ(e.window, window.Handle()) << "message " << c.Msg;
        EXPECT_EQ(e.Key, c.Expected.Key) << "message " << c.Msg;
        EXPECT_EQ(e.X, c.Expected.X) << "message " << c.Msg;
        EXPECT_EQ(e.Y, c.Expected.Y) << "message " << c.Msg;
        EXPECT_EQ(e.Button, c.Expected.Button) << "message " << c.Msg;
        EXPECT_EQ(e.Shift, c.Expected.Shift) << "message " << c.Msg;
    }
}

TEST_F(Win32Screen, TheSessionsEndAsksOnceForTheWindowToClose) {
    // The messages are sent rather than posted, so the window procedure runs at once and its
    // answer to the query can be checked. The query and the end that follows it together leave a
    // single close request in the queue.
    TWindow window;
    const SysHwnd native = Native(window);
    EXPECT_EQ(::SendMessageW(native, WM_QUERYENDSESSION, 0, 0), TRUE);
    ::SendMessageW(native, WM_ENDSESSION, TRUE, 0);
    const std::vector<TInputEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().kind, TInputEvent::Kind::CloseRequest);
}

// A password check that only notes the window its verifier is shown over.
class TNotingCheck final : public TPasswordCheck {
  public:
    // The check is handed over to the wrapper, so the test can't ask it for the result afterwards.
    // It writes through this reference instead, and the variable behind it must outlive the check.
    explicit TNotingCheck(HWND& shownOver) : shownOver_(shownOver) {}
    bool Open() override { return true; }
    std::int32_t UsePassword() override { return 1; }
    std::optional<bool> Verify(HWND window) override {
        shownOver_ = window;
        return true;
    }
    void Close() override {}

  private:
    HWND& shownOver_;
};

BOOL CALLBACK NoteTolvexWindow(SysHwnd window, LPARAM found) {
    // The buffer starts zeroed, so if the class name can't be read it stays empty and matches
    // nothing.
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (std::wstring_view(name) == L"TolvexWindow") *reinterpret_cast<SysHwnd*>(found) = window;
    // TRUE keeps the enumeration going, so if several windows matched, the last one would be kept.
    return TRUE;
}

// Verify is given the toolkit's own handle, and the wrapped check must receive the number of the
// system's window instead. That window is found by its class among the thread's windows, so the
// expected value does not depend on the back end's own mapping.
TEST_F(Win32Screen, ThePasswordVerifierIsShownOverTheSystemsWindow) {
    TWindow window;
    SysHwnd system = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &NoteTolvexWindow,
                        reinterpret_cast<LPARAM>(&system));
    ASSERT_TRUE(system);
    HWND shownOver = 0;
    const auto check = OverSystemWindows(std::make_unique<TNotingCheck>(shownOver), *backend_);
    check->Verify(window.Handle());
    EXPECT_EQ(shownOver, NumberOf(system));
}

class TRecordingWindow : public TWindow {
  public:
    // Records the message without passing it to the base class. The test compares the whole list,
    // so an additional message would fail it too.
    void WndProc(TMessage& message) override { Received.push_back(message.Msg); }
    std::vector<std::uint32_t> Received;
};

TEST_F(Win32Screen, AnotherProgramsRequestReachesTheWindowsOwnMessages) {
    TRecordingWindow window;
    ::PostMessageW(Native(window), WM_USER + 2, 0, 0);
    // The first pass takes the system's message and posts it as ours, the second delivers it.
    Application.ProcessMessages();
    Application.ProcessMessages();
    EXPECT_EQ(window.Received, std::vector<std::uint32_t>{WM_USER + 2});
}

// A window of "another program" on a thread of its own, shown, hidden or destroyed on cue.
class THostWindow {
  public:
    // Returns only once the host's thread has published its window, so Window() gives a usable
    // handle from the start.
    THostWindow() {
        thread_ = std::thread([this] { Serve(); });
        while (!window_) std::this_thread::yield();
    }
    // The thread looks at the flag at least about every 10 ms, when its wait times out. It is
    // joined before the mutex and the cues are destroyed; cues not yet due are dropped.
    ~THostWindow() {
        stop_ = true;
        thread_.join();
    }
    SysHwnd Window() const { return window_; }
    // Runs `action` on the host's thread after `ms`.
    void After(int ms, std::function<void()> action) {
        // Called from the test's thread while the host's thread scans the list, hence the lock.
        // Actions run over there because Windows lets only the thread that created a window
        // destroy it.
        std::lock_guard lock(mutex_);
        cues_.push_back({Clock().Now() + static_cast<std::uint64_t>(ms), std::move(action)});
    }

  private:
    struct Cue {
        std::uint64_t Due;
        std::function<void()> Action;
    };
    void Serve() {
        WNDCLASSW c{};
        c.lpfnWndProc = &::DefWindowProcW;
        c.hInstance = ::GetModuleHandleW(nullptr);
        // The class stays registered for the life of the process, so a later host's registration
        // fails and its window is created from the class already there.
        c.lpszClassName = L"TestPreviewHost";
        ::RegisterClassW(&c);
        // 152 x 112 client pixels.
        SysHwnd made = ::CreateWindowExW(0, L"TestPreviewHost", L"host", WS_POPUP, 40, 30, 152, 112,
                                         nullptr, nullptr, c.hInstance, nullptr);
        // The store releases the waiting constructor. The local copy is kept for the final
        // DestroyWindow, which merely fails if a cue has destroyed the window already.
        window_ = made;
        while (!stop_) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG m;
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
            // Due actions are moved out under the lock and run after it is released. An action may
            // send messages to windows of other threads, or call After itself, which would
            // deadlock on a mutex still held.
            std::vector<std::function<void()>> due;
            {
                std::lock_guard lock(mutex_);
                for (auto it = cues_.begin(); it != cues_.end();)
                    if (it->Due <= Clock().Now()) {
                        due.push_back(std::move(it->Action));
                        it = cues_.erase(it);
                    } else {
                        ++it;
                    }
            }
            for (const auto& action : due) action();
        }
        ::DestroyWindow(made);
    }
    std::atomic<SysHwnd> window_{nullptr};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Cue> cues_;
    std::thread thread_;
};

SysHwnd PreviewChild(SysHwnd host) {
    return ::FindWindowExW(host, nullptr, L"TolvexPreview", nullptr);
}

TEST_F(Win32Screen, ThePreviewFillsItsHostAndEndsWhenTheHostIsHidden) {
    THostWindow host;
    const SysHwnd window = host.Window();
    const auto preview = backend_->OpenPreviewHost(NumberOf(window));
    host.After(100, [=] { ::ShowWindow(window, SW_SHOWNOACTIVATE); });
    ASSERT_TRUE(preview->WaitUntilVisible());
    // The popup has no frame, so its client area starts at its own position: 40 + 152 = 192 and 30
    // + 112 = 142.
    EXPECT_EQ(preview->WindowRect(), (TRect{40, 30, 192, 142}));

    // The bitmap is one column and one row larger than the host's client area, yet the child must
    // measure 152 x 112 like the host.
    preview->Draw(TBitmap(153, 113));
    const SysHwnd child = PreviewChild(window);
    ASSERT_TRUE(child);
    RECT client;
    ::GetClientRect(child, &client);
    EXPECT_EQ(client.right, 152);
    EXPECT_EQ(client.bottom, 112);
    EXPECT_TRUE(::IsWindowVisible(child));

    const std::uint64_t start = Clock().Now();
    host.After(200, [=] { ::ShowWindow(window, SW_HIDE); });
    // Only keeps a preview that misses the hiding from waiting for ever.
    host.After(4000, [=] { ::DestroyWindow(window); });
    preview->WaitWhileVisible();
    // The cue falls due 200 ms after the start, and 150 leaves room for clock granularity. The
    // upper bound lies below the 4000 ms of the fallback, so a wait ended by the destruction
    // instead of the hiding fails here.
    const std::uint64_t took = Clock().Now() - start;
    EXPECT_GE(took, 150u);
    EXPECT_LT(took, 3000u);
    EXPECT_FALSE(::IsWindowVisible(window));
}

TEST_F(Win32Screen, ThePreviewEndsWithItsHost) {
    THostWindow host;
    const SysHwnd window = host.Window();
    // Declared after the host, so it is destroyed first, while the host's thread is still serving
    // messages.
    const auto preview = backend_->OpenPreviewHost(NumberOf(window));
    host.After(0, [=] { ::ShowWindow(window, SW_SHOWNOACTIVATE); });
    ASSERT_TRUE(preview->WaitUntilVisible());
    preview->Draw(TBitmap(153, 113));
    const SysHwnd child = PreviewChild(window);
    ASSERT_TRUE(child);
    const std::uint64_t start = Clock().Now();
    host.After(200, [=] { ::DestroyWindow(window); });
    preview->WaitWhileVisible();
    const std::uint64_t took = Clock().Now() - start;
    EXPECT_GE(took, 150u);
    EXPECT_LT(took, 3000u);
    // Destroying a window destroys its children too, even those of another thread, so the child's
    // handle must no longer name a window.
    EXPECT_FALSE(::IsWindow(child));
}

}  // namespace
