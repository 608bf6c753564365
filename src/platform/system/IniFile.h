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
// Sets one key and keeps every other section, key and comment of the file, which is created
// when missing. False when the file cannot be read back or written.
bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
