// Treats the input as a CONTROL.INI and sets its mute value: every byte outside the mute line
// is kept, the value reads back as written, and setting it again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/IniText.h"

namespace {

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// The line of `text` around `at`, as the user sees it: "mute", blanks, "=" after the blanks
// and a possible byte-order mark at its start.
bool IsMuteLine(std::string_view text, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0 && !IsLineBreak(text[begin - 1])) --begin;
    std::string_view line = text.substr(begin);
    if (begin == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    if (line.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if ((line[i] | 0x20) != "mute"[i]) return false;
    line.remove_prefix(4);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    return !line.empty() && line[0] == '=';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    const std::string after = IniTextWithValue(before, "Setup", "mute", "1");

    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // What was taken out of the old text lies within one line, the mute line.
    const std::string_view removed = before.substr(prefix, before.size() - suffix - prefix);
    for (const char c : removed)
        if (IsLineBreak(c)) std::abort();
    if (!removed.empty() && !IsMuteLine(before, prefix)) std::abort();

    if (IniTextValue(after, "Setup", "mute") != "1") std::abort();
    if (IniTextWithValue(after, "Setup", "mute", "1") != after) std::abort();
    return 0;
}
