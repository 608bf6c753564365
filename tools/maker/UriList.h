#pragma once
#include <string>
#include <vector>

// The files dropped on a window or pasted, as text/uri-list gives them (file: addresses,
// %-escaped, one a line, CRLF or LF, '#' lines comments) or as plain paths, one a line. Any
// text is taken: a line that names no local path (a host alone, another scheme's address
// left aside, a NUL byte) is passed over, never an error.
std::vector<std::string> PathsOfUriList(const std::string& text);
