/*
 * Plays music through MCI command strings on a thread of its own. The constructor starts that
 * thread, which makes a message-only window and pumps its messages. Load, Play and Stop each send
 * the window a task and wait until it has run, so the device and the play's state are touched on
 * that thread alone. MCI reports the end of a play to the same window, and the caller's callback
 * then runs on the music thread.
 */
#include "platform/backends/win32/MciMusicOutput.h"

#include "platform/system/win32/WinText.h"
// After windows.h, which leaves MCI out of its lean form.
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <exception>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr UINT kRunTask = WM_APP + 1;  // lParam: the TTask to run on the output's thread
constexpr wchar_t kWindowClass[] = L"TolvexMciMusic";

// Lives on the stack of Run, which waits until the window procedure is done with it. Error carries
// an exception from the music thread back to the caller.
struct TTask {
    std::function<void()> Work;
    std::exception_ptr Error;
};

// MCI's device types by extension; anything else goes to the DirectShow player, which knows
// the most formats.
struct TDeviceType {
    const wchar_t* Extension;
    const wchar_t* Type;
};
constexpr TDeviceType kDeviceTypes[] = {
    {L".wav", L"waveaudio"},  {L".mp3", L"mpegvideo"}, {L".mid", L"sequencer"},
    {L".midi", L"sequencer"}, {L".rmi", L"sequencer"},
};

// Searching for separators along with the dot keeps a dot in a folder name from counting:
// "my.songs\tune" stops at the backslash and has no extension, while "TUNE.MID" becomes ".mid" and
// gives the sequencer.
const wchar_t* DeviceTypeOf(std::wstring_view path) {
    const std::size_t dot = path.find_last_of(L".\\/");
    std::wstring extension(dot == std::wstring_view::npos || path[dot] != L'.' ? L""
                                                                               : path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    for (const TDeviceType& row : kDeviceTypes)
        if (extension == row.Extension) return row.Type;
    return L"mpegvideo";
}

std::string MciErrorText(MCIERROR error) {
    wchar_t text[256] = {};
    if (::mciGetErrorStringW(error, text, static_cast<UINT>(std::size(text))) && text[0])
        return Narrow(text);
    return "MCI error " + std::to_string(error);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

// MCI ties an open device to the thread that opened it, so everything below Run has to be called
// on Thread.
struct TMciMusicOutput::Worker {
    std::thread Thread;
    HWND Window = nullptr;  // message-only, made and pumped by Thread

    // Only Thread touches what follows.
    std::wstring Alias;
    // True from a successful open until the close; without it no stop or close command is sent.
    bool Loaded = false;
    MCIDEVICEID Device = 0;
    std::function<void()> Ended;  // of the play in progress, until it ends or is stopped

    // Runs `work` on the thread and waits for it; what it throws is thrown here.
    void Run(std::function<void()> work) {
        // SendMessage returns only after the window procedure has, so the task may stay on this
        // stack. Called on the music thread itself, as when `ended` starts the next piece, it
        // enters the window procedure directly and does not deadlock.
        TTask task{std::move(work), nullptr};
        ::SendMessageW(Window, kRunTask, 0, reinterpret_cast<LPARAM>(&task));
        if (task.Error) std::rethrow_exception(task.Error);
    }

    MCIERROR Mci(const std::wstring& command, HWND notify = nullptr) {
        return ::mciSendStringW(command.c_str(), nullptr, 0, notify);
    }

    // Drops the end notices already queued: they are of a play that is over or stopped.
    void DropNotices() {
        MSG message;
        while (::PeekMessageW(&message, Window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) {
        }
    }

    void StopPlay() {
        // The callback goes first, so a stopped play never reports its end. Notices are dropped
        // after the stop, because one left in the queue would pass for the end of the next play.
        Ended = nullptr;
        if (Loaded) Mci(L"stop " + Alias + L" wait");
        DropNotices();
    }

    void Close() {
        StopPlay();
        if (Loaded) Mci(L"close " + Alias + L" wait");
        Loaded = false;
        Device = 0;
        // Closing may queue a notice too.
        DropNotices();
    }

    void Load(const std::string& file) {
        // The old piece has to go first, as the new one is opened under the same alias. If the
        // open fails, nothing is loaded and Play throws.
        Close();
        std::wstring path = Wide(file);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        // The path stands in quotation marks within the command, so one inside it would end the
        // name early.
        if (path.find(L'"') != std::wstring::npos)
            throw EMediaError("Cannot open " + file + ": the name holds a quotation mark");
        const MCIERROR error = Mci(L"open \"" + path + L"\" type " + DeviceTypeOf(path) +
                                   L" alias " + Alias + L" wait");
        if (error) throw EMediaError("Cannot open " + file + ": " + MciErrorText(error));
        Loaded = true;
        // Notices name their device by this number, not by the alias.
        Device = ::mciGetDeviceIDW(Alias.c_str());
    }

    void Play(std::function<void()> ended) {
        StopPlay();
        if (!Loaded) throw EMediaError("No music is loaded");
        Ended = std::move(ended);
        // "from 0" lets a piece that has run out play again; "notify" returns at once and has the
        // end reported to Window.
        const MCIERROR error = Mci(L"play " + Alias + L" from 0 notify", Window);
        if (error) {
            Ended = nullptr;
            throw EMediaError("Cannot play: " + MciErrorText(error));
        }
    }

    // An end notice: the play in progress ran out or failed. The notice of an MP3 names no
    // device, so any notice while a play is in progress is taken as its own; those of plays
    // stopped before were dropped with them.
    void Notified(WPARAM flags, LPARAM device) {
        // Other flags tell of a play that was aborted or superseded, which is no end to report.
        if (!Ended || (flags != MCI_NOTIFY_SUCCESSFUL && flags != MCI_NOTIFY_FAILURE)) return;
        if (device != 0 && static_cast<MCIDEVICEID>(device) != Device) return;
        // Taken out before the call, since `ended` may start another play and set Ended anew.
        const std::function<void()> ended = std::exchange(Ended, nullptr);
        try {
            ended();
        } catch (...) {  // nothing may leave a window procedure
        }
    }

    void Main(std::promise<void>& ready) {
        Window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   ::GetModuleHandleW(nullptr), this);
        if (!Window) {
            ready.set_exception(std::make_exception_ptr(
                EMediaError("No window for the music's end notices: " + ErrorText())));
            return;
        }
        // The constructor may now return and destroy `ready`, so it is not touched after this.
        ready.set_value();
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    }
};

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The last argument of CreateWindowExW arrives here and is kept with the window for later
    // messages. Messages before this one find no worker and take the default way, as does this
    // one, whose result lets the creation go on.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* worker =
        reinterpret_cast<TMciMusicOutput::Worker*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (worker && message == kRunTask) {
        auto* task = reinterpret_cast<TTask*>(lParam);
        // An exception must not cross the window procedure; Run throws it again on the caller's
        // side.
        try {
            task->Work();
        } catch (...) {
            task->Error = std::current_exception();
        }
        return 0;
    }
    if (worker && message == MM_MCINOTIFY) {
        worker->Notified(wParam, lParam);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterWindowClass() {
    // Tried once per process: a failure is remembered, and each later output throws as well.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return ::RegisterClassExW(&windowClass) != 0 ||
               ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw EMediaError("No window class for the music: " + ErrorText());
}

}  // namespace

TMciMusicOutput::TMciMusicOutput() : worker_(std::make_unique<Worker>()) {
    static std::atomic<unsigned> outputs = 0;
    // Numbered, so outputs that exist together do not share an alias.
    worker_->Alias = L"tolvex_music_" + std::to_wstring(++outputs);
    RegisterWindowClass();
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    worker_->Thread = std::thread([worker = worker_.get(), &ready] { worker->Main(ready); });
    try {
        // Waits for the window, without which Run has nowhere to send tasks. On failure Main has
        // returned, but the thread must still be joined, or its destructor would end the program.
        started.get();
    } catch (...) {
        worker_->Thread.join();
        throw;
    }
}

TMciMusicOutput::~TMciMusicOutput() {
    Worker* worker = worker_.get();
    // Only the thread that made a window can destroy it, and the quit message must reach that
    // thread's own queue to end its loop; the join waits for that.
    worker->Run([worker] {
        worker->Close();
        ::DestroyWindow(worker->Window);
        ::PostQuitMessage(0);
    });
    worker->Thread.join();
}

void TMciMusicOutput::Load(const std::string& file) {
    worker_->Run([this, &file] { worker_->Load(file); });
}

void TMciMusicOutput::Play(std::function<void()> ended) {
    // Capturing by reference works because Run does not return before the task is done.
    worker_->Run([this, &ended] { worker_->Play(std::move(ended)); });
}

void TMciMusicOutput::Stop() {
    worker_->Run([this] { worker_->StopPlay(); });
}
