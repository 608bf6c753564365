#pragma once
#include <string>
#include <string_view>

// What the dialog's links hand to the desktop's opener. Only http and https addresses are
// opened as written: anything else (a file: address could start a program) is taken for a
// host name.
std::string WebLinkAddress(std::string_view caption);
std::string EmailLinkAddress(std::string_view caption);
