/*
 * Shows the program inside a window that belongs to another one, drawing over its own X
 * connection. Present and Expose events both end in Put, which paints through the shown window and
 * sends what lands on the host. Take empties the X queue, drawing exposed parts itself and leaving
 * in pending_ what the program must hear of; PollEvent hands that out, and WaitEvent sleeps until
 * input, an X event, a wake-up or the deadline. While shown_ is null nothing is drawn and X events
 * are dropped.
 */
#include "platform/backends/x11/X11EmbedBackend.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/backends/x11/X11Image.h"
#include "platform/backends/x11/X11PreviewHost.h"
#include "platform/backends/x11/XConnect.h"
#include "platform/graphics/PresentRects.h"
#include "platform/media/MusicOutput.h"
#include "platform/system/Errors.h"

// The order matters: members are destroyed last to first, so the writer frees its X resources
// while the display is still open.
struct TX11EmbedBackend::Connection {
    TXDisplayPtr display;
    std::unique_ptr<TXImageWriter> writer;  // into the host window
};

namespace {

// What one more image request costs, in pixels copied: thin bands go out joined.
constexpr int PutOverhead = 4096;

}  // namespace

TX11EmbedBackend::TX11EmbedBackend(std::uint64_t id, TMusicOutputs music)
    : x_(std::make_unique<Connection>()), music_(std::move(music)) {
    x_->display.reset(OpenXDisplay());
    Display* d = x_->display.get();
    if (!d) throw Exception("Cannot open the X display");
    EndWhenXDisplayGoes();
    host_ = id == 0 ? DefaultRootWindow(d) : static_cast<Window>(id);
    // Xlib's default handler would end the process on a wrong id; the trap records the error
    // instead. XSelectInput reports nothing itself, so Failed() waits for the server's answer to
    // it.
    TErrorTrap trap(d);
    XWindowAttributes a{};
    // Only what others may share: exposure, and the window's size and end.
    if (!XGetWindowAttributes(d, host_, &a) ||
        (XSelectInput(d, host_, ExposureMask | StructureNotifyMask), trap.Failed()))
        throw Exception("There is no window " + std::to_string(id));
    size_ = {a.width, a.height};
    x_->writer = std::make_unique<TXImageWriter>(d, host_);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) throw Exception("Cannot make an event descriptor");
}

TX11EmbedBackend::~TX11EmbedBackend() {
    if (wake_ >= 0) close(wake_);
}

void TX11EmbedBackend::WindowDestroyed(HWND window) {
    if (shown_ && shown_->Handle() == window) shown_ = nullptr;
}

// One window at a time fills the host: showing another replaces it, and hiding one that is not
// shown changes nothing.
void TX11EmbedBackend::ShowWindow(TWindow& window, bool visible) {
    if (!visible) {
        if (shown_ == &window) shown_ = nullptr;
        return;
    }
    shown_ = &window;
    // The host window is ours to draw in from now on, as a focused window would be.
    pending_.push_back({.kind = TInputEvent::Kind::Activate, .window = window.Handle()});
}

// Areas are clipped in host coordinates and painted in window coordinates. With a 200 by 150 host
// and the window at 50,20, the area 0,0-300,100 becomes 50,20-350,120, is cut to 50,20-200,120 and
// is painted as 0,0-150,100.
void TX11EmbedBackend::Put(std::span<const TRect> areas) {
    if (!shown_ || areas.empty()) return;
    Display* d = x_->display.get();
    // One look at the window and one wait for the server's answer for all of a frame.
    TErrorTrap trap(d);
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, host_, &a)) {
        const TPoint origin{shown_->Left(), shown_->Top()};
        for (const TRect& area : areas) {
            // Only what lands in the host window goes to the server.
            const TRect onHost =
                area.Offset(origin.X, origin.Y).Intersect({0, 0, a.width, a.height});
            shown_->PaintBands(onHost.Offset(-origin.X, -origin.Y),
                               [&](const TBitmap& band, const TRect& shows) {
                                   x_->writer->Put(band, {0, 0, shows.Width(), shows.Height()},
                                                   shows.Offset(origin.X, origin.Y).TopLeft());
                               });
        }
    }
    // An X error while drawing, as when the host is gone, becomes a request to close.
    if (trap.Failed())
        pending_.push_back({.kind = TInputEvent::Kind::CloseRequest, .window = shown_->Handle()});
}

void TX11EmbedBackend::Present(TWindow& window, const TRegion& area) {
    if (&window != shown_) return;
    Put(PresentRects(area, {0, 0, window.Width(), window.Height()}, PutOverhead));
}

void TX11EmbedBackend::Take() {
    Display* d = x_->display.get();
    // Put waits for the server and may bring in more events, so the queue is checked again each
    // round.
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.xany.window != host_ || !shown_) continue;
        if (e.type == Expose) {
            const TRect exposed{e.xexpose.x - shown_->Left(), e.xexpose.y - shown_->Top(),
                                e.xexpose.x + e.xexpose.width - shown_->Left(),
                                e.xexpose.y + e.xexpose.height - shown_->Top()};
            Put({&exposed, 1});
        } else if (e.type == ConfigureNotify) {
            size_ = {e.xconfigure.width, e.xconfigure.height};
        } else if (e.type == DestroyNotify) {
            pending_.push_back(
                {.kind = TInputEvent::Kind::CloseRequest, .window = shown_->Handle()});
        }
    }
}

bool TX11EmbedBackend::PollEvent(TInputEvent& event) {
    Take();
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

void TX11EmbedBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
    Display* d = x_->display.get();
    XFlush(d);
    for (;;) {
        // Xlib may already have read events into its own queue, where a poll of the socket would
        // not see them.
        if (!pending_.empty() || XPending(d)) return;
        const std::optional<int> timeout = TimeoutUntil(deadline);
        if (!timeout) return;
        pollfd fds[] = {{ConnectionNumber(d), POLLIN, 0}, {wake_, POLLIN, 0}};
        // After a signal both revents are still 0, so the loop goes round and works out the time
        // left again.
        if (poll(fds, 2, *timeout) < 0 && errno != EINTR) return;
        // The count stays unread here; until ClearWake takes it, further waits return at once.
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & POLLIN) {
            // An exposure is drawn without giving any input, and then the wait goes on.
            Take();
            if (!pending_.empty()) return;
        }
    }
}

void TX11EmbedBackend::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

// One read takes the whole count and resets it, so three calls of Wake need a single ClearWake.
// With nothing to take, the non-blocking descriptor makes the read return at once.
void TX11EmbedBackend::ClearWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto taken = read(wake_, &count, sizeof count);
}

void TX11EmbedBackend::ShowError(const std::string& text) { std::cerr << text << '\n'; }

std::unique_ptr<TPreviewHost> TX11EmbedBackend::OpenPreviewHost(std::uint64_t id) {
    return OpenX11PreviewHost(id);
}

std::unique_ptr<TMusicOutput> TX11EmbedBackend::OpenMusicOutput() {
    if (!music_) throw EMediaError("No sound device");
    return music_();
}
