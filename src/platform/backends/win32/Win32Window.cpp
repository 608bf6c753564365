/*
 * Gives a TWindow its window on the desktop, turning system messages into TInputEvents and putting
 * the owner's pixels on the screen. Proc finds the object through the pointer kept in the window's
 * user data and passes the message to Handle, which tries Mouse first and then serves the main
 * window alone. Present draws an area at the caller's request and Paint one the system asks for;
 * both go through Put, the owner's PaintBands and PutRows. MakeTopmost builds the covers, which
 * share the object; hiding the window drops them.
 */
#include "platform/backends/win32/Win32Window.h"

#include "platform/app/Window.h"
#include "platform/backends/win32/DibRows.h"
#include "platform/backends/win32/Win32Keys.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PresentRects.h"
#include "platform/system/Errors.h"
#include "platform/system/win32/WinText.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TolvexWindow";
constexpr wchar_t kCoverClass[] = L"TolvexCover";
// What one more call to put pixels costs, in pixels: thin bands go out joined.
constexpr int kPutOverheadPixels = 4096;

// The static makes this run once per process, so the `proc` of the first call serves the windows
// made later too.
void RegisterClasses(WNDPROC proc) {
    static const bool registered = [proc] {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = proc;
        c.hInstance = instance;
        c.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        c.lpszClassName = kWindowClass;
        // No background: every pixel comes from the window's own painting.
        if (!::RegisterClassExW(&c))
            throw Exception("Cannot register a window class: " + ErrorText());
        // Set only after the first class is registered, so the brush goes to the covers alone;
        // DefWindowProcW erases their background with it.
        c.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        c.lpszClassName = kCoverClass;
        if (!::RegisterClassExW(&c))
            throw Exception("Cannot register a window class: " + ErrorText());
        return true;
    }();
    static_cast<void>(registered);
}

// A device context of a window, released when it goes.
class TWindowDC {
  public:
    explicit TWindowDC(SysHwnd window) : window_(window), dc_(::GetDC(window)) {}
    ~TWindowDC() {
        if (dc_) ::ReleaseDC(window_, dc_);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    SysHwnd window_;
    HDC dc_;
};

// The window starts hidden, as its style lacks WS_VISIBLE. `self` travels in the creation
// parameters to Proc, and the caller owns the window that comes back.
TSysWindowPtr MakeWindow(const wchar_t* windowClass, DWORD exStyle, const TRect& r, void* self) {
    SysHwnd made = ::CreateWindowExW(exStyle | WS_EX_TOOLWINDOW, windowClass, L"Tolvex", WS_POPUP,
                                     r.Left, r.Top, r.Width(), r.Height(), nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), self);
    if (!made) throw Exception("Cannot make a window: " + ErrorText());
    return TSysWindowPtr(made);
}

}  // namespace

void PutRows(HDC dc, const TBitmap& bitmap, int rows, TPoint at,
             std::vector<std::uint8_t>& scratch) {
    const std::uint8_t* bits = DibRows(bitmap, rows, scratch);
    if (!bits) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap.Width();
    info.bmiHeader.biHeight = -rows;  // top row first
    info.bmiHeader.biPlanes = 1;
    // At 24 bits a pixel the system takes rows padded to a multiple of four bytes: 5 pixels are 15
    // bytes, stored as 16.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, at.X, at.Y, static_cast<DWORD>(bitmap.Width()),
                        static_cast<DWORD>(rows), 0, 0, 0, static_cast<UINT>(rows), bits, &info,
                        DIB_RGB_COLORS);
}

TWin32Window::TWin32Window(TWindow& owner, Sinks sinks) : owner_(owner), sinks_(std::move(sinks)) {
    RegisterClasses(&TWin32Window::Proc);
    // Messages sent during creation already reach this object, but window_ is still null then, so
    // Handle passes them to DefWindowProcW.
    window_ = MakeWindow(
        kWindowClass, 0,
        {owner.Left(), owner.Top(), owner.Left() + owner.Width(), owner.Top() + owner.Height()},
        this);
}

TWin32Window::~TWin32Window() {
    // The windows' last messages must not reach what is half gone.
    for (const Cover& cover : covers_) ::SetWindowLongPtrW(cover.Window.get(), GWLP_USERDATA, 0);
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    covers_.clear();
    window_.reset();
}

void TWin32Window::Show(bool visible) {
    shown_ = visible;
    if (!visible) {
        ::ShowWindow(window_.get(), SW_HIDE);
        // Showing again does not bring the covers back; that takes another MakeTopmost.
        covers_.clear();
        return;
    }
    ::ShowWindow(window_.get(), SW_SHOW);
    // The keys come to the window that shows.
    ::SetForegroundWindow(window_.get());
    ::SetFocus(window_.get());
}

void TWin32Window::BoundsChanged() {
    ::SetWindowPos(window_.get(), nullptr, owner_.Left(), owner_.Top(), owner_.Width(),
                   owner_.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Covers are made only when the window fills the primary monitor exactly; otherwise it just
// becomes topmost. Each cover keeps its distance from the window: with the primary at 0,0 and 1920
// wide, a monitor to its right has the offset 1920,0.
void TWin32Window::MakeTopmost(const std::vector<TRect>& monitors) {
    ::SetWindowPos(window_.get(), kTopmostWindow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    covers_.clear();
    const TRect bounds{owner_.Left(), owner_.Top(), owner_.Left() + owner_.Width(),
                       owner_.Top() + owner_.Height()};
    if (monitors.empty() || bounds != monitors.front()) return;
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        // The two no-activate flags leave the activation, and with it the keys, with the main
        // window.
        Cover cover{MakeWindow(kCoverClass, WS_EX_TOPMOST | WS_EX_NOACTIVATE, monitors[i], this),
                    {monitors[i].Left - bounds.Left, monitors[i].Top - bounds.Top}};
        ::ShowWindow(cover.Window.get(), SW_SHOWNOACTIVATE);
        covers_.push_back(std::move(cover));
    }
}

void TWin32Window::Present(const TRegion& area) {
    // Showing a window paints all of it.
    if (!shown_) return;
    const TWindowDC dc(window_.get());
    if (!dc.Get()) return;
    for (const TRect& r : PresentRects(area, owner_.ClientRect(), kPutOverheadPixels)) {
        Put(dc.Get(), r);
        // What is on the screen now needs no paint message (the one after showing, say).
        const RECT done{r.Left, r.Top, r.Right, r.Bottom};
        ::ValidateRect(window_.get(), &done);
    }
    ::GdiFlush();
}

void TWin32Window::Put(HDC dc, const TRect& area) {
    owner_.PaintBands(area, [&](const TBitmap& band, const TRect& shows) {
        PutRows(dc, band, shows.Height(), shows.TopLeft(), scratch_);
    });
}

// BeginPaint also marks the update region as valid; without it the system would go on sending
// WM_PAINT. EndPaint has to follow even when there is nothing to draw in.
void TWin32Window::Paint() {
    PAINTSTRUCT ps;
    const HDC dc = ::BeginPaint(window_.get(), &ps);
    if (dc) {
        const RECT& r = ps.rcPaint;
        Put(dc, {r.left, r.top, r.right, r.bottom});
    }
    ::EndPaint(window_.get(), &ps);
}

LRESULT CALLBACK TWin32Window::Proc(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(from, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TWin32Window*>(::GetWindowLongPtrW(from, GWLP_USERDATA));
    // Creation, and the last messages of a window on its way out, go the system's way.
    if (!self) return ::DefWindowProcW(from, msg, wParam, lParam);
    return self->Handle(from, msg, wParam, lParam);
}

bool TWin32Window::Mouse(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam) {
    using Kind = TInputEvent::Kind;
    const auto button = ButtonOfMessage(msg);
    if (msg != WM_MOUSEMOVE && !button) return false;
    TPoint offset;
    for (const Cover& cover : covers_)
        if (cover.Window.get() == from) offset = cover.Offset;
    // The coordinates are signed words, so 0xFFF6 is -10 and not 65526. The offset turns a cover's
    // coordinates into the window's: 10,20 on a cover at 1920,0 becomes 1930,20. Alt is asked for
    // separately, as the mouse flags do not carry it.
    TInputEvent e{
        .kind = button ? (button->Down ? Kind::MouseDown : Kind::MouseUp) : Kind::MouseMove,
        .window = owner_.Handle(),
        .X = static_cast<short>(LOWORD(lParam)) + offset.X,
        .Y = static_cast<short>(HIWORD(lParam)) + offset.Y,
        .Shift = ShiftOfMouseFlags(wParam, ::GetKeyState(VK_MENU) < 0)};
    if (button) e.Button = button->Button;
    // The system reports the pointer's leaving once per request, so the first move after
    // WM_MOUSELEAVE asks again. If the request fails, tracking_ stays false and the next move
    // retries.
    if (msg == WM_MOUSEMOVE && from == window_.get() && !tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, from, 0};
        tracking_ = ::TrackMouseEvent(&track) != 0;
    }
    Input(e);
    return true;
}

LRESULT TWin32Window::Handle(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam) {
    using Kind = TInputEvent::Kind;
    const HWND handle = owner_.Handle();
    if (Mouse(from, msg, wParam, lParam)) return 0;
    // A cover paints itself black; the window's own creation goes the system's way.
    if (from != window_.get()) return ::DefWindowProcW(from, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Alt and F10 open no menu and Alt+F4 closes nothing: every key is input.
            Input({.kind = Kind::KeyDown,
                   .window = handle,
                   .Key = static_cast<TKey>(wParam),
                   .Shift = KeyboardShift()});
            return 0;
        // DefWindowProcW would activate the window menu when Alt or F10 is released.
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            Input({.kind = Kind::MouseLeave, .window = handle});
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) Input({.kind = Kind::Activate, .window = handle});
            return 0;
        // DefWindowProcW would destroy the window here, although window_ owns it; the owner gets a
        // request instead.
        case WM_CLOSE:
            Input({.kind = Kind::CloseRequest, .window = handle});
            return 0;
        // A session that ends sends both messages, and ending_ lets only the first make a
        // CloseRequest. WM_ENDSESSION with a zero wParam says the session is not ending after all,
        // so it asks for nothing.
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
            // The show ends in order, as on a request to terminate; the session goes on
            // ending meanwhile.
            if ((msg == WM_QUERYENDSESSION || wParam) && !ending_) {
                ending_ = true;
                Input({.kind = Kind::CloseRequest, .window = handle});
            }
            return msg == WM_QUERYENDSESSION ? TRUE : 0;
        // The system uses the low four bits of wParam itself, so they are masked off: 0xF142
        // counts as 0xF140, which is SC_SCREENSAVE.
        case WM_SYSCOMMAND:
            // The system's idle timer does not start another saver over this one.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
            break;
        default:
            // Numbers from 0xC000 up belong to registered messages and go to DefWindowProcW. Those
            // in the range stop here even when no Message sink is set.
            if (msg >= WM_USER && msg <= 0xBFFF) {
                if (sinks_.Message)
                    sinks_.Message(msg, static_cast<std::uintptr_t>(wParam),
                                   static_cast<std::intptr_t>(lParam));
                return 0;
            }
    }
    return ::DefWindowProcW(from, msg, wParam, lParam);
}
