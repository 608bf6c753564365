#pragma once
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

// The whole of a file; throws Exception naming the path when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes `output` through a temporary file beside it, renamed into place only when `write`
// returns: a failed build leaves no half-written file. The result is executable, as the
// saver must be. Throws Exception when `output` is a directory or cannot be written.
void WriteOutputFile(const std::string& output, const std::function<void(std::ostream&)>& write);
