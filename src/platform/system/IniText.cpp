#include "platform/system/IniText.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameText(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// [begin, end) without the blanks at either side.
std::pair<std::size_t, std::size_t> Trimmed(std::string_view text, std::size_t begin,
                                            std::size_t end) {
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return {begin, end};
}

enum class LineKind { Other, Header, Key };

// One line: its content [begin, contentEnd) and its line break up to `end`; for a header the
// section name, for a key line the key and the value, as spans of the text.
struct Line {
    std::size_t begin = 0, contentEnd = 0, end = 0;
    LineKind kind = LineKind::Other;
    std::size_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0;
};

Line ScanLine(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    if (begin == 0 && text.starts_with(kByteOrderMark)) begin = kByteOrderMark.size();
    std::size_t end = begin;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    line.contentEnd = end;
    if (end < text.size()) end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    line.end = end;

    const auto [first, last] = Trimmed(text, begin, line.contentEnd);
    if (first == last || text[first] == ';' || text[first] == '#') return line;
    if (text[first] == '[') {
        // A header without its "]" still opens a section, named by the rest of the line.
        const std::size_t close = std::min(text.find(']', first), last);
        line.kind = LineKind::Header;
        std::tie(line.nameBegin, line.nameEnd) = Trimmed(text, first + 1, close);
        return line;
    }
    const std::size_t equals = text.find('=', first);
    if (equals >= last) return line;
    line.kind = LineKind::Key;
    std::tie(line.nameBegin, line.nameEnd) = Trimmed(text, first, equals);
    std::tie(line.valueBegin, line.valueEnd) = Trimmed(text, equals + 1, last);
    return line;
}

// Where a key stands, or where a line for it would go.
struct Place {
    std::optional<Line> keyLine;
    std::optional<Line> lastOfSection;  // the last non-blank line of the first such section
    std::string_view lineBreak = "\n";  // the file's own, for lines we add
};

Place Find(std::string_view text, std::string_view section, std::string_view key) {
    Place place;
    bool lineBreakSeen = false, inSection = false, firstSectionDone = false;
    for (std::size_t at = 0; at < text.size();) {
        const Line line = ScanLine(text, at);
        at = line.end;
        if (!lineBreakSeen && line.end > line.contentEnd) {
            place.lineBreak = text.substr(line.contentEnd, line.end - line.contentEnd);
            lineBreakSeen = true;
        }
        const auto name = text.substr(line.nameBegin, line.nameEnd - line.nameBegin);
        if (line.kind == LineKind::Header) {
            if (inSection) firstSectionDone = true;
            inSection = SameText(name, section);
        }
        if (!inSection) continue;
        if (line.kind == LineKind::Key && SameText(name, key)) {
            place.keyLine = line;
            return place;
        }
        const bool blank = Trimmed(text, line.begin, line.contentEnd).first == line.contentEnd;
        if (!firstSectionDone && (!blank || line.kind == LineKind::Header))
            place.lastOfSection = line;
    }
    return place;
}

}  // namespace

std::optional<std::string> IniTextValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    const Place place = Find(text, section, key);
    if (!place.keyLine) return std::nullopt;
    const Line& line = *place.keyLine;
    return std::string(text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
}

std::string IniTextWithValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
    const Place place = Find(text, section, key);
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (place.keyLine) {
        const Line& line = *place.keyLine;
        // "mute=" with nothing after it: the value goes right behind the "=".
        const std::size_t begin = std::max(line.valueBegin, line.nameEnd + 1);
        const std::size_t end = std::max(line.valueEnd, begin);
        out.append(text.substr(0, begin)).append(value).append(text.substr(end));
        return out;
    }
    const std::string_view eol = place.lineBreak;
    const std::size_t at = place.lastOfSection ? place.lastOfSection->end : text.size();
    out.append(text.substr(0, at));
    // The line before ours may end the file without a line break.
    if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') out.append(eol);
    if (!place.lastOfSection) {
        // A blank line between the last section and ours, as people write them.
        if (!text.empty()) out.append(eol);
        out.append("[").append(section).append("]").append(eol);
    }
    out.append(key).append("=").append(value).append(eol);
    out.append(text.substr(at));
    return out;
}
