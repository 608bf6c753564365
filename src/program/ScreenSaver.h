#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saver/SaverMode.h"

// The mode the first argument asks for, upper-cased: /A, /P, /C (also with "-" or without a
// prefix; only the first two characters count), no argument at all for the dialog, anything
// else for the saver.
TSaverMode ModeOf(std::string_view firstArgument);

// The X11 window id of the preview's second argument: decimal, or hexadecimal after "0X".
// Throws for anything else.
std::uint64_t ParseWindowId(std::string_view argument);

// The window a screen-saver daemon gives the saver to draw in: after "-root" the one that
// `daemonWindow` (the daemon's XSCREENSAVER_WINDOW, null when unset) names, else the root
// window (0); after "-window-id" the next argument (either with two dashes too). None for every
// other command line, which goes through the mode table. Throws for an id that is not one.
std::optional<std::uint64_t> DaemonWindow(const std::vector<std::string>& args,
                                          const char* daemonWindow);

// The whole program on the installed back end: the mode, the single-instance guard, then the
// preview, the dialog or the saver window with its message loop. A command line of the
// screen-saver daemon runs the saver window without the guard, since the daemon may start one
// copy for each screen. `programFile` is the saver file to show (the program's own when
// empty). Every error of its own steps ends it quietly.
int RunScreenSaver(const std::vector<std::string>& args, std::string programFile = "");

// Draws the first picture of `programFile` into the host window `hostArgument` names,
// stretched to one pixel more than the window each way, and returns once that window is
// hidden or gone.
void RunPreview(std::string_view hostArgument, const std::string& programFile);
