/*
 * Builds modal dialogs from plain Win32 windows: a hidden popup that gets STATIC and BUTTON
 * children and is then shown by a message loop of its own. The popup's window procedure finds its
 * object through the window's user data, matches a child's notification to its control by handle
 * and fires that control's callback. The loop offers a few keys to OnKey before it dispatches
 * them, and ends once Close has set the flag it tests. Callbacks run inside that loop, on the
 * thread that called ShowModal.
 */
#include "platform/backends/win32/Win32Dialog.h"

#include <cwchar>
#include <iostream>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/system/Errors.h"
#include "platform/system/win32/WinText.h"

namespace {

// DeleteObject frees fonts and brushes alike, so one deleter serves both; unique_ptr doesn't call
// it for a null handle.
struct GdiDeleter {
    void operator()(void* object) const { ::DeleteObject(static_cast<HGDIOBJ>(object)); }
};
using TFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiDeleter>;
using TBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiDeleter>;

void Fire(const std::function<void()>& event) {
    if (event) event();
}

TFont MakeFont(const TDialogFont& design) {
    LOGFONTW font{};
    font.lfHeight = design.Height;  // negative: the character height, as the design means it
    font.lfWeight = design.Bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = design.Underline;
    font.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = Wide(design.Name);
    // The struct starts zeroed, so copying at most 31 characters leaves the terminator in place; a
    // longer name is cut.
    std::wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    TFont made(::CreateFontIndirectW(&font));
    if (!made) throw Exception("Cannot make the font " + design.Name + ": " + ErrorText());
    return made;
}

// An empty result leaves the key to the normal dispatch.
std::optional<TDialogKey> DialogKey(WPARAM key) {
    switch (key) {
        case VK_RETURN:
            return TDialogKey::dkEnter;
        case VK_ESCAPE:
            return TDialogKey::dkEscape;
        case VK_SPACE:
            return TDialogKey::dkSpace;
        default:
            return std::nullopt;
    }
}

// The high bit says the key is down as of the messages this thread has taken, which keeps it in
// step with the key message being handled.
bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

struct ControlClass {
    const wchar_t* Name;
    DWORD Style;
};

// Labels take no '&' as a mnemonic: an address may hold one. A link notifies its clicks and
// so gets the pointer's movements too.
ControlClass ClassOf(TDialogControlKind kind) {
    switch (kind) {
        case TDialogControlKind::dcLabel:
            return {L"STATIC", SS_LEFT | SS_NOPREFIX};
        case TDialogControlKind::dcLink:
            return {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY};
        case TDialogControlKind::dcCheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
        case TDialogControlKind::dcButton:
            // Leaves the switch for the push button below, so every path returns a class.
            break;
    }
    return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
}

// Owns its font but not its window. A link also stores the object's address in its window, so the
// object must not move.
class Win32Control final : public TDialogControl {
  public:
    Win32Control(HWND parent, int id, const TDialogControlDesign& design)
        : kind_(design.Kind), color_(ColorToRGB(design.Font.Color)), font_(MakeFont(design.Font)) {
        const ControlClass cls = ClassOf(kind_);
        hwnd_ = ::CreateWindowExW(0, cls.Name, L"", WS_CHILD | WS_VISIBLE | cls.Style, design.Left,
                                  design.Top, design.Width, design.Height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
        if (!hwnd_) throw Exception("Cannot make a dialog control: " + ErrorText());
        ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // The pointer goes in before the procedure is replaced, because LinkProc uses it without a
        // null check from its first message on.
        if (kind_ == TDialogControlKind::dcLink) {
            ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            // The call returns the procedure it replaces, which LinkProc needs for passing
            // messages on.
            systemProc_ = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkProc)));
        }
        // Comes last: for labels and links it measures the text with the font and resizes the
        // window, so both must exist.
        SetCaption(design.Caption);
    }

    HWND Handle() const { return hwnd_; }
    TDialogControlKind Kind() const { return kind_; }
    COLORREF TextColor() const { return color_; }

    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        const std::wstring text = Wide(caption_);
        ::SetWindowTextW(hwnd_, text.c_str());
        // Buttons and check boxes keep the size the design gave them.
        if (kind_ != TDialogControlKind::dcLabel && kind_ != TDialogControlKind::dcLink) return;
        // Labels size themselves to their text.
        SIZE size{};
        if (HDC dc = ::GetDC(hwnd_)) {
            // A fresh DC holds the system's default font, so the control's own is selected for
            // measuring and the old one put back before the release.
            const HGDIOBJ old = ::SelectObject(dc, font_.get());
            ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            ::SelectObject(dc, old);
            ::ReleaseDC(hwnd_, dc);
        }
        // An empty label or link becomes zero wide and leaves nothing to point at or click.
        if (text.empty()) size.cx = 0;
        ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // What a longer text covered before shows the window again.
        ::RedrawWindow(::GetParent(hwnd_), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    bool Checked() const override {
        // The state is kept by the system's control, which flips it by itself on a click, so it is
        // asked for each time. Other kinds answer false.
        return kind_ == TDialogControlKind::dcCheckBox &&
               ::SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void SetChecked(bool checked) override {
        // BM_SETCHECK sends no click notification, so setting the box from code doesn't fire
        // OnClick.
        if (kind_ == TDialogControlKind::dcCheckBox)
            ::SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

  private:
    // A link's own messages first: the pointer entering it and, tracked from then, leaving.
    static LRESULT CALLBACK LinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Win32Control*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The flag makes the enter event fire once per visit: the first movement sets it, later
        // ones skip this branch, and leaving clears it.
        if (message == WM_MOUSEMOVE && !self->inside_) {
            self->inside_ = true;
            // A tracking request ends with the one WM_MOUSELEAVE it brings, so a new one is made
            // at each entry.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
            ::TrackMouseEvent(&track);
            Fire(self->OnMouseEnter);
        } else if (message == WM_MOUSELEAVE) {
            self->inside_ = false;
            Fire(self->OnMouseLeave);
        }
        // The STATIC's own procedure still gets every message, as it does the drawing and sends
        // the click notification to the dialog.
        return ::CallWindowProcW(self->systemProc_, hwnd, message, wParam, lParam);
    }

    TDialogControlKind kind_;
    COLORREF color_;
    // WM_SETFONT hands the control no copy, so the font must last as long as the window uses it.
    TFont font_;
    HWND hwnd_ = nullptr;  // a child of the dialog, which destroys it
    WNDPROC systemProc_ = nullptr;
    bool inside_ = false;
    std::string caption_;
};

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;  // no buttons in the title bar
// WS_EX_APPWINDOW gives the dialog a taskbar button while it is visible.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;
// Ids count up from here, so the third control gets 102. Messages are matched by window handle,
// not by id.
constexpr int kFirstControlId = 100;

// One object per window: the constructor makes it hidden, AddControl fills it, ShowModal may run
// it more than once, and the destructor destroys it.
class Win32Dialog final : public TDialogWindow {
  public:
    explicit Win32Dialog(const TDialogDesign& design)
        : background_(ColorToRGB(design.Color)), brush_(::CreateSolidBrush(background_)) {
        RegisterClassOnce();
        // The design gives the client area, and the frame and title bar are added around it. Left
        // and top turn negative, so the size is the difference of the edges: with a 3 pixel
        // border, a client width of 300 runs from -3 to 303 and makes 306.
        RECT frame{0, 0, design.ClientWidth, design.ClientHeight};
        ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
        // The last argument carries this object to DialogProc. While the call runs, hwnd_ is still
        // null, so messages handled during creation can't rely on it.
        hwnd_ = ::CreateWindowExW(kExStyle, kWin32DialogClass, L"", kStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
        if (!hwnd_) throw Exception("No display to show the dialog on: " + ErrorText());
        SetCaption(design.Caption);
    }
    // Runs before the members are destroyed, so the children go down with their parent while their
    // fonts, the brush and the objects their procedures point to still exist.
    ~Win32Dialog() override { ::DestroyWindow(hwnd_); }

    TDialogControl& AddControl(const TDialogControlDesign& design) override {
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        // Each control has its own allocation, so the returned reference and the address in a
        // link's window stay good when the vector grows.
        controls_.push_back(std::make_unique<Win32Control>(hwnd_, id, design));
        return *controls_.back();
    }
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        ::SetWindowTextW(hwnd_, Wide(caption_).c_str());
    }

    void ShowModal() override {
        // Reset before OnShow, so that a Close from that handler holds and the loop below takes no
        // message.
        closed_ = false;
        Fire(OnShow);
        RECT window{};
        ::GetWindowRect(hwnd_, &window);
        // Centred on the primary screen: a window 400 wide on a screen of 1920 is put at 760.
        const int width = window.right - window.left, height = window.bottom - window.top;
        ::SetWindowPos(hwnd_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(hwnd_, SW_SHOW);
        ::SetForegroundWindow(hwnd_);
        ::SetFocus(hwnd_);
        MSG message;
        // The loop takes messages for all windows of the thread, so others go on working while the
        // dialog is open.
        while (!closed_) {
            const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                // Another's quit request, kept for the loop it was meant for.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // GetMessage returns -1 on an error, and then there is no message to dispatch.
            if (got < 0) break;
            // Asked before TranslateMessage, so a key that is taken makes no character message
            // either.
            if (TakeKey(message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::ShowWindow(hwnd_, SW_HIDE);
    }
    void Close() override {
        // The loop looks at the flag only after a message has come, so the empty WM_NULL below
        // wakes it. The window is hidden, not destroyed, and can be shown again.
        closed_ = true;
        ::ShowWindow(hwnd_, SW_HIDE);
        ::PostMessageW(hwnd_, WM_NULL, 0, 0);
    }

    void SetCursor(TDialogCursor cursor) override {
        // Kept for the next WM_SETCURSOR and also set at once, since that message comes only when
        // the mouse does something.
        cursor_ =
            ::LoadCursorW(nullptr, cursor == TDialogCursor::crHandPoint ? IDC_HAND : IDC_ARROW);
        ::SetCursor(cursor_);
    }

    void ShowError(const std::string& text) override {
        std::cerr << text << '\n';
        ::MessageBoxW(hwnd_, Wide(text).c_str(), L"Tolvex", MB_OK | MB_ICONERROR);
    }

  private:
    static void RegisterClassOnce() {
        // Runs once per process. A class that already exists counts as registered; any other
        // failure is remembered, and each later dialog throws too.
        static const bool registered = [] {
            WNDCLASSEXW cls{};
            cls.cbSize = sizeof cls;
            cls.lpfnWndProc = &DialogProc;
            cls.hInstance = ::GetModuleHandleW(nullptr);
            cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            // No background brush is set for the class, because each dialog erases with a brush of
            // its own colour.
            cls.lpszClassName = kWin32DialogClass;
            return ::RegisterClassExW(&cls) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();
        if (!registered) throw Exception("Cannot register the dialog's window class");
    }

    static LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The first message to bring the object's pointer. Until it is stored, messages find null
        // below and get the default handling.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Dialog*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            LRESULT result = 0;
            if (self->Handle(message, wParam, lParam, result)) return result;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // True means the message is dealt with and result is the procedure's answer; false passes it
    // to DefWindowProc.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
            case WM_ERASEBKGND: {
                RECT client{};
                ::GetClientRect(hwnd_, &client);
                ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush_.get());
                // Nonzero tells the system that the background has been erased.
                result = 1;
                return true;
            }
            case WM_CTLCOLORSTATIC: {
                // Labels, links and the check box: their colour on the dialog's.
                const Win32Control* control = ControlOf(reinterpret_cast<HWND>(lParam));
                const auto dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, control ? control->TextColor() : RGB(0, 0, 0));
                ::SetBkColor(dc, background_);
                // The system fills the control's background with the returned brush, which stays
                // the dialog's to delete.
                result = reinterpret_cast<LRESULT>(brush_.get());
                return true;
            }
            case WM_COMMAND: {
                // BN_CLICKED and STN_CLICKED are both 0; a check box has changed its state.
                Win32Control* control = ControlOf(reinterpret_cast<HWND>(lParam));
                // A command with no control behind it has no match here, and other notifications,
                // such as a double click on a link, have another code.
                if (HIWORD(wParam) != BN_CLICKED || !control ||
                    control->Kind() == TDialogControlKind::dcLabel)
                    return false;
                Fire(control->OnClick);
                return true;
            }
            case WM_SETCURSOR:
                // The frame keeps the system's cursors. Children ask their parent first, so this
                // covers the controls too.
                if (LOWORD(lParam) != HTCLIENT) return false;
                ::SetCursor(cursor_);
                // TRUE stops the child from setting a cursor of its own afterwards.
                result = TRUE;
                return true;
            case WM_CLOSE:
                // The default handling would destroy the window, which is left to the destructor.
                Close();
                return true;
            default:
                return false;
        }
    }

    // Enter, Escape and Space go to the dialog wherever the focus is, and to no control.
    bool TakeKey(const MSG& message) {
        // Without an OnKey handler these keys keep their usual effect on the focused control.
        if (message.message != WM_KEYDOWN || !OnKey) return false;
        // The loop also sees keys meant for the thread's other windows; those are left alone.
        if (message.hwnd != hwnd_ && !::IsChild(hwnd_, message.hwnd)) return false;
        const auto key = DialogKey(message.wParam);
        // A combination with Ctrl or Alt is not taken, while Shift makes no difference.
        if (!key || Held(VK_CONTROL) || Held(VK_MENU)) return false;
        OnKey(*key);
        return true;
    }

    Win32Control* ControlOf(HWND hwnd) const {
        for (const auto& control : controls_)
            if (control->Handle() == hwnd) return control.get();
        // Callers take null as a window that isn't one of the controls: it gets black text, and
        // its commands are ignored.
        return nullptr;
    }

    // Must stay declared before brush_, which the constructor makes from it.
    COLORREF background_;
    TBrush brush_;
    // A shared system cursor, which must not be destroyed.
    HCURSOR cursor_ = ::LoadCursorW(nullptr, IDC_ARROW);
    HWND hwnd_ = nullptr;
    bool closed_ = false;
    std::string caption_;
    std::vector<std::unique_ptr<Win32Control>> controls_;
};

}  // namespace

std::unique_ptr<TDialogWindow> TWin32DialogToolkit::CreateDialog(const TDialogDesign& design) {
    return std::make_unique<Win32Dialog>(design);
}
