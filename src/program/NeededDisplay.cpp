/*
 * Works out from the command line which display a mode needs, and words the complaint when X11 is
 * needed but not named. Both public functions read the three-way answer of X11Part: null for no
 * display, an empty string for either kind, text for what needs X11.
 */
#include "program/NeededDisplay.h"

#include "program/ScreenSaver.h"

namespace {

bool Set(const char* value) { return value && *value; }

// What needs X11 in the mode `args` ask for.
const char* X11Part(const std::vector<std::string>& args) {
    // Asked before the mode table, which would take -root for the plain saver. The null only turns
    // the id into 0, and just its presence counts here.
    if (DaemonWindow(args, nullptr)) return "a screen-saver daemon's window";
    std::string first = args.size() > 1 ? args[1] : "";
    for (char& c : first)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const TSaverMode mode = ModeOf(first);
    if (mode == smPreview) return "the preview";
    if (mode == smConfigure) return "the configuration dialog";
    return mode == smSaver ? "" : nullptr;
}

}  // namespace

TDisplayNeed DisplayNeed(const std::vector<std::string>& args) {
    const char* part = X11Part(args);
    return !part ? TDisplayNeed::None : *part ? TDisplayNeed::X11 : TDisplayNeed::Any;
}

std::optional<std::string> MissingDisplay(const std::vector<std::string>& args,
                                          const char* waylandDisplay, const char* x11Display) {
    const char* part = X11Part(args);
    if (!part || !*part || Set(x11Display)) return std::nullopt;
    if (Set(waylandDisplay))
        return std::string(part) + " needs X11: DISPLAY is not set (no XWayland in this session)";
    return std::string("cannot open a display: DISPLAY is not set, and ") + part + " needs X11";
}
