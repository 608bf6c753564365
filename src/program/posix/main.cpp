// The tolvex program: a screen saver whose slideshow is appended to this file.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "Version.h"
#include "platform/app/Application.h"
#include "platform/app/Dialog.h"
#include "platform/backends/fltk/FltkDialog.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/sdl/SdlMusicOutput.h"
#include "platform/backends/x11/X11EmbedBackend.h"
#include "platform/system/Errors.h"
#include "platform/system/MemoryUse.h"
#include "program/NeededDisplay.h"
#include "program/ScreenSaver.h"

// tolvex-pack --saver looks for this to tell our program from any other file.
[[gnu::used]] extern const char kProgramMark[] = "tolvex saver program mark";

namespace {

constexpr const char* Usage = R"(Usage: tolvex [MODE]
Shows the picture slideshow appended to this file as a screen saver, with its music.

The first letter of MODE counts, with a slash, a dash or nothing before it:
  /s                 the slideshow full screen until a key, a click or a mouse movement
  /p WINDOW          the first picture in another program's X11 window (a decimal id, or
                     hexadecimal after 0x), until that window closes
  /c                 the configuration dialog; also when MODE is missing
  /a                 ends at once: there is no password to change

For screen-saver daemons, before MODE is looked at:
  -root              the slideshow in the window XSCREENSAVER_WINDOW names, else in the root
                     window; input and the decision to stop are the daemon's
  -window-id WINDOW  the slideshow in that X11 window

The slideshow shows on Wayland when WAYLAND_DISPLAY is set, else on X11 (SDL_VIDEODRIVER
names another); the preview, the dialog and the daemon modes need X11 (XWayland).

  --help             this text
  --version          the version
)";

}  // namespace

// The steps depend on their order: the display is checked before a back end is made, and back end
// and dialog toolkit are in place before RunScreenSaver uses them.
int main(int argc, char** argv) {
    ReturnLargeBlocksAtOnce();
    const std::vector<std::string> args(argv, argv + argc);
    // Counts only as the sole argument. Next to others, --help reaches the mode table, where its
    // second dash matches no letter and the saver runs.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "--version")) {
        std::cout << (args[1] == "--help" ? Usage : "tolvex " TOLVEX_VERSION "\n");
        return 0;
    }
    try {
        // Told here because RunScreenSaver returns 0 without a word when the preview or the dialog
        // throws a plain exception.
        if (const auto missing =
                MissingDisplay(args, std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")))
            throw Exception(*missing);
        // A screen-saver daemon's window is the screen; otherwise SDL takes the real one,
        // opened at once for the show so that a missing display is told and not swallowed.
        if (const auto window = DaemonWindow(args, std::getenv("XSCREENSAVER_WINDOW"))) {
            // The id may be 0, the root window, so the branch tests that there is a value and not
            // the value itself.
            Application.SetBackend(std::make_unique<TX11EmbedBackend>(
                *window, [] { return std::make_unique<TSdlMusicOutput>(); }));
        } else {
            auto backend = std::make_unique<TSdlBackend>();
            // Any means the saver alone. A throw from here reaches the handler below and ends with
            // status 1, before this back end is installed.
            if (DisplayNeed(args) == TDisplayNeed::Any) backend->OpenDisplay();
            Application.SetBackend(std::move(backend));
        }
    } catch (const std::exception& e) {
        // A malformed window id after -window-id also ends up here, thrown by DaemonWindow inside
        // MissingDisplay.
        std::cerr << "tolvex: " << e.what() << "\n";
        return 1;
    }
    // Set before the call below, which runs the configuration dialog to its end before it returns.
    SetDialogToolkit(std::make_unique<TFltkDialogToolkit>());
    return RunScreenSaver(args);
}
