#pragma once
#include <string>

// Hands `address` to the desktop's opener (xdg-open found on PATH, or the Windows shell) as
// one argument, with no shell between, and returns without waiting for it. False when it
// could not be started; what it then does is not examined.
bool ShellOpen(const std::string& address);
