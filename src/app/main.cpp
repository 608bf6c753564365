// The tolvex program: a screen saver whose slideshow is appended to this file.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/ScreenSaver.h"
#include "platform/app/Application.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/sdl/X11EmbedBackend.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    try {
        // A screen-saver daemon's window is the screen; otherwise SDL takes the real one.
        if (const auto window = DaemonWindow(args, std::getenv("XSCREENSAVER_WINDOW")))
            Application.SetBackend(std::make_unique<TX11EmbedBackend>(*window));
        else
            Application.SetBackend(std::make_unique<TSdlBackend>());
    } catch (const std::exception& e) {
        std::cerr << "tolvex: " << e.what() << "\n";
        return 1;
    }
    return RunScreenSaver(args);
}
