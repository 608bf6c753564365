#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/Stream.h"  // TLinks

// Settings files of sections and keys, looked up without regard to case. A file that is
// missing, unreadable or implausibly large reads as empty. A link in the file's place throws
// Exception naming the file unless `links` follows it: a file that is also written (the mute
// setting) is never read through one.

std::optional<std::string> IniReadString(const std::string& file, const std::string& section,
                                         const std::string& key, TLinks links = TLinks::Refuse);
// The value as an integer (decimal, or hexadecimal after "0x" or "$"); a missing key or a
// value that is not an integer gives `fallback`.
std::int32_t IniReadInteger(const std::string& file, const std::string& section,
                            const std::string& key, std::int32_t fallback,
                            TLinks links = TLinks::Refuse);
// Sets one key by changing its one line (or adding it) and keeps every other byte of the file,
// which is created when missing. The file is replaced through a new file renamed over it, with
// its mode kept; a link in its place is replaced by a file holding the one key, its target
// neither read nor written. False when the file cannot be read, may not be written, or the
// text would break a line.
bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
