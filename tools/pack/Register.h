#pragma once
#include <ostream>
#include <string>

// Hands a saver file to XScreenSaver: an entry in the program list of the user's settings
// ($HOME/.xscreensaver, made when missing) that starts it with -root, named after the
// slideshow's title. Registering twice, or removing what is not there, changes nothing; each
// tells on `log` what it did.
void RegisterSaver(const std::string& saverFile, std::ostream& log);
void UnregisterSaver(const std::string& saverFile, std::ostream& log);
