#pragma once
#include <optional>
#include <string>
#include <string_view>

// The text of a settings file of sections and keys, read and edited line by line: the reader
// and the editor share one scanner, so a value written is the value read back, and an edit
// changes one line and keeps every other byte. Lines end in CR LF, LF or a bare CR; a
// byte-order mark may open the file. Sections and keys are matched without regard to ASCII
// case; the first match in the file counts.

std::optional<std::string> IniTextValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// `text` with `key` set to `value`: the value of the key's line replaced, else a line added
// after the last line of the section, else the section added at the end. `section`, `key` and
// `value` must hold no line break (nor `key` an "="); the caller checks.
std::string IniTextWithValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);
