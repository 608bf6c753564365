#pragma once
#include <string>

// The program list of an XScreenSaver settings file ("~/.xscreensaver"): the value of its
// "programs:" line and the lines that continue it, entries separated by "\n". Changes touch
// only the lines of the entry they add or remove, so every other line, comment and entry
// stays as it was, in its order.

// Whether an entry runs the program `path`, enabled or not.
bool ListsProgram(const std::string& settings, const std::string& path);
// `settings` with an entry "NAME" PATH -root at the end of the list, made when there is
// none.
std::string WithProgram(const std::string& settings, const std::string& name,
                        const std::string& path);
// `settings` without the lines that hold only entries of the program `path`.
std::string WithoutProgram(const std::string& settings, const std::string& path);
