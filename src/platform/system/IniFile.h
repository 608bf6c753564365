#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Settings files of sections and keys, looked up without regard to case. A file that is
// missing, unreadable or implausibly large reads as empty.

std::optional<std::string> IniReadString(const std::string& file, const std::string& section,
                                         const std::string& key);
// The value as an integer (decimal, or hexadecimal after "0x" or "$"); a missing key or a
// value that is not an integer gives `fallback`.
std::int32_t IniReadInteger(const std::string& file, const std::string& section,
                            const std::string& key, std::int32_t fallback);
// Sets one key by changing its one line (or adding it) and keeps every other byte of the file,
// which is created when missing. The file is replaced through a new file renamed over it, with
// its mode kept. False when the file cannot be read, may not be written, or the text would
// break a line.
bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
