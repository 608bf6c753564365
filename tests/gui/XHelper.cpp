// What the gui tests need from the X server that no command-line tool gives them: a window
// of another program for the preview to draw into, and whether the pointer can be seen.
//
//   gui_xhelper host W H X Y   maps a W x H window at (X, Y), prints its id in decimal, then
//                              obeys "unmap" and "destroy" lines on stdin; ends at EOF
//   gui_xhelper pointer        prints "hidden" when the pointer's image has no visible pixel,
//                              else "shown"
//   gui_xhelper pointer shape  prints the size and a digest of the pointer's image, which
//                              tells one pointer shape from another
//   gui_xhelper watch X Y [X Y ...] S
//                              for S seconds, prints "MS RRGGBB..." whenever one of the
//                              screen's pixels at (X, Y) changes, every pixel's colour in the
//                              order given, MS counted from the helper's start
//   gui_xhelper drop WINDOW X Y TEXT
//                              drags TEXT as text/uri-list onto (X, Y) of WINDOW and drops it
//                              there, as a file manager does (XDND); prints "dropped" once the
//                              window says it is done, "refused" when it would not take it
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

DisplayPtr Open() {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) throw std::runtime_error("cannot open the display");
    return display;
}

void WaitFor(Display* display, Window window, int type) {
    XEvent event;
    do XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != type);
}

int Host(int width, int height, int x, int y) {
    const DisplayPtr display = Open();
    Display* d = display.get();
    const int screen = DefaultScreen(d);
    // A grey the test pictures never use, so a screenshot tells whether the preview drew.
    const Window window =
        XCreateSimpleWindow(d, RootWindow(d, screen), x, y, width, height, 0, 0, 0x808080);
    // Without a window manager the server keeps the asked place; the hints say it to one.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x, hints.y = y, hints.width = width, hints.height = height;
    XSetWMNormalHints(d, window, &hints);
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    WaitFor(d, window, MapNotify);
    std::cout << window << std::endl;

    for (std::string line; std::getline(std::cin, line);) {
        if (line == "unmap") {
            XUnmapWindow(d, window);
            WaitFor(d, window, UnmapNotify);
        } else if (line == "destroy") {
            XDestroyWindow(d, window);
            XSync(d, False);
        } else {
            throw std::runtime_error("unknown command: " + line);
        }
        std::cout << "done" << std::endl;
    }
    return 0;
}

int Pointer(bool shape) {
    const DisplayPtr display = Open();
    int event, error;
    if (!XFixesQueryExtension(display.get(), &event, &error))
        throw std::runtime_error("the server lacks XFIXES");
    const std::unique_ptr<XFixesCursorImage, XFreer> image(XFixesGetCursorImage(display.get()));
    if (!image) throw std::runtime_error("no pointer image");
    bool visible = false;
    std::uint64_t digest = 14695981039346656037u;  // FNV-1a over the pixels
    for (int i = 0; i < image->width * image->height; ++i) {
        visible = visible || (image->pixels[i] >> 24) != 0;
        digest = (digest ^ static_cast<std::uint32_t>(image->pixels[i])) * 1099511628211u;
    }
    if (shape)
        std::cout << image->width << 'x' << image->height << ' ' << std::hex << digest << std::endl;
    else
        std::cout << (visible ? "shown" : "hidden") << std::endl;
    return 0;
}

int Watch(const std::vector<std::pair<int, int>>& points, double seconds) {
    const DisplayPtr display = Open();
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    const auto start = std::chrono::steady_clock::now();
    std::vector<long> last;
    for (;;) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (ms > seconds * 1000) return 0;
        std::vector<long> pixels;
        for (const auto& [x, y] : points) {
            const std::unique_ptr<XImage, ImageDestroyer> image(
                XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap));
            pixels.push_back(image ? static_cast<long>(XGetPixel(image.get(), 0, 0) & 0xFFFFFF)
                                   : -1);
        }
        if (pixels != last) {
            std::printf("%.0f", ms);
            for (const long pixel : pixels) std::printf(" %06lX", pixel);
            std::printf("\n");
            std::fflush(stdout);
            last = pixels;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// XDND as the dragging side: enter, one position, then the drop, handing the text over when
// the window asks for the selection.
int Drop(Window target, int x, int y, const std::string& text) {
    const DisplayPtr display = Open();
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom uriList = atom("text/uri-list"), selection = atom("XdndSelection");
    const Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, selection, source, CurrentTime);
    const auto send = [&](const char* type, std::vector<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i + 1] = data[i];
        XSendEvent(d, target, False, NoEventMask, &event);
        XFlush(d);
    };
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, target, root, x, y, &rootX, &rootY, &child);
    send("XdndEnter", {5L << 24, static_cast<long>(uriList)});
    send("XdndPosition",
         {0, (rootX << 16) | rootY, CurrentTime, static_cast<long>(atom("XdndActionCopy"))});

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!XPending(d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == SelectionRequest) {
            XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = request.property ? request.property : request.target;
            XChangeProperty(d, request.requestor, reply.xselection.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
            XSendEvent(d, request.requestor, False, NoEventMask, &reply);
            XFlush(d);
        } else if (event.type == ClientMessage) {
            const Atom type = event.xclient.message_type;
            if (type == atom("XdndStatus") && !dropped) {
                if (!(event.xclient.data.l[1] & 1)) {
                    send("XdndLeave", {});
                    std::cout << "refused" << std::endl;
                    return 1;
                }
                send("XdndDrop", {0, CurrentTime});
                dropped = true;
            } else if (type == atom("XdndFinished")) {
                std::cout << "dropped" << std::endl;
                return 0;
            }
        }
    }
    throw std::runtime_error(dropped ? "the drop was never finished" : "no answer to the drag");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "host" && argc == 6)
            return Host(std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]),
                        std::stoi(argv[5]));
        if (command == "pointer" && argc == 2) return Pointer(false);
        if (command == "pointer" && argc == 3 && std::string(argv[2]) == "shape")
            return Pointer(true);
        if (command == "watch" && argc >= 5 && argc % 2 == 1) {
            std::vector<std::pair<int, int>> points;
            for (int i = 2; i + 1 < argc - 1; i += 2)
                points.emplace_back(std::stoi(argv[i]), std::stoi(argv[i + 1]));
            return Watch(points, std::stod(argv[argc - 1]));
        }
        if (command == "drop" && argc == 6)
            return Drop(std::stoul(argv[2], nullptr, 0), std::stoi(argv[3]), std::stoi(argv[4]),
                        argv[5]);
        std::cerr << "usage: gui_xhelper host W H X Y | pointer [shape] | watch X Y [X Y ...] "
                     "SECONDS | drop WINDOW X Y TEXT\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "gui_xhelper: " << e.what() << "\n";
        return 1;
    }
}
