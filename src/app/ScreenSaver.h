#pragma once
#include <cstdint>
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

// The whole program on the installed back end: the mode, the single-instance guard, then the
// preview, the dialog or the saver window with its message loop. `programFile` is the saver
// file to show (the program's own when empty). Every error of its own steps ends it quietly.
int RunScreenSaver(const std::vector<std::string>& args, std::string programFile = "");

// Draws the first picture of `programFile` into the host window `hostArgument` names,
// stretched to one pixel more than the window each way, and returns once that window is
// hidden or gone.
void RunPreview(std::string_view hostArgument, const std::string& programFile);
