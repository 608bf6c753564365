#pragma once
#include <ostream>
#include <string>

// Hands a saver file to XScreenSaver: an entry in the program list of the user's settings
// ($HOME/.xscreensaver) that starts it with -root, named after the slideshow's title. A
// missing file or list starts from the daemon's own list (its app-defaults file, or the file
// $TOLVEX_XSCREENSAVER_DEFAULTS names), so that no program goes missing. The saver is known
// by its canonical path in any spelling; registering twice, or removing what is not there,
// changes nothing. A read-only file, or one in a folder that is, is refused. Each tells on
// `log` what it did, and register the number `xscreensaver-command -select` takes.
void RegisterSaver(const std::string& saverFile, std::ostream& log);
void UnregisterSaver(const std::string& saverFile, std::ostream& log);
