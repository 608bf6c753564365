#include "XScreenSaverList.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;  // each with its line end, if it had one

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string Join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

std::string_view Body(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool Continues(std::string_view line) { return Body(line).ends_with('\\'); }

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Where the list's first line is and how far its value reaches (one past its last line).
struct ListLines {
    std::size_t first, end;
    std::size_t valueStart;  // in the first line, after "programs:"
};

std::optional<ListLines> FindList(const Lines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = Trim(Body(lines[i]));
        if (line.starts_with('*')) line.remove_prefix(1);
        if (!line.starts_with("programs")) continue;
        const std::string_view rest = Trim(line.substr(8));
        if (!rest.starts_with(':')) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && Continues(lines[end - 1])) ++end;
        return ListLines{i, end, lines[i].find(':') + 1};
    }
    return std::nullopt;
}

// The program an entry runs: past an optional "-" (disabled), an optional visual ("GL:") and
// an optional quoted name, the first word.
std::string_view CommandOf(std::string_view entry) {
    entry = Trim(entry);
    if (entry.starts_with('-')) entry = Trim(entry.substr(1));
    const std::size_t colon = entry.find(':');
    const std::size_t space = entry.find_first_of(" \t\"");
    if (colon != std::string_view::npos && (space == std::string_view::npos || colon < space))
        entry = Trim(entry.substr(colon + 1));
    if (entry.starts_with('"')) {
        const std::size_t close = entry.find('"', 1);
        entry =
            close == std::string_view::npos ? std::string_view() : Trim(entry.substr(close + 1));
    }
    return entry.substr(0, entry.find_first_of(" \t"));
}

// The entries on one line of the list (its text without "programs:" and the final "\").
std::vector<std::string_view> EntriesOn(std::string_view text) {
    text = Body(text);
    if (text.ends_with('\\')) text.remove_suffix(1);
    std::vector<std::string_view> entries;
    for (;;) {
        const std::size_t sep = text.find("\\n");
        const std::string_view entry = Trim(text.substr(0, sep));
        if (!entry.empty()) entries.push_back(entry);
        if (sep == std::string_view::npos) return entries;
        text.remove_prefix(sep + 2);
    }
}

std::string_view ListText(const Lines& lines, const ListLines& list, std::size_t i) {
    const std::string_view line = lines[i];
    return i == list.first ? line.substr(list.valueStart) : line;
}

std::string EntryLine(const std::string& name, const std::string& path) {
    std::string quoted;
    for (char c : name) quoted += c == '"' || c == '\\' ? '\'' : c;
    return "  \"" + quoted + "\" " + path + " -root \\n";
}

}  // namespace

bool ListsProgram(const std::string& settings, const std::string& path) {
    const Lines lines = SplitLines(settings);
    const auto list = FindList(lines);
    if (!list) return false;
    for (std::size_t i = list->first; i < list->end; ++i)
        for (std::string_view entry : EntriesOn(ListText(lines, *list, i)))
            if (CommandOf(entry) == path) return true;
    return false;
}

std::string WithProgram(const std::string& settings, const std::string& name,
                        const std::string& path) {
    Lines lines = SplitLines(settings);
    const auto list = FindList(lines);
    const std::string entry = EntryLine(name, path);
    if (!list) {
        if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += '\n';
        lines.push_back("programs:\t\\\n");
        lines.push_back(entry + "\\\n");
        lines.push_back("\n");
        return Join(lines);
    }
    // The list ends on its last line; a blank one stays last, after the new entry.
    std::string& last = lines[list->end - 1];
    const bool blankEnd = list->end - 1 != list->first && Trim(Body(last)).empty();
    if (blankEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(list->end - 1), entry + "\\\n");
    } else {
        const std::string ending = last.substr(Body(last).size());
        last = std::string(Body(last)) + " \\n\\" + (ending.empty() ? "\n" : ending);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(list->end), entry + "\n");
    }
    return Join(lines);
}

std::string WithoutProgram(const std::string& settings, const std::string& path) {
    Lines lines = SplitLines(settings);
    const auto list = FindList(lines);
    if (!list) return settings;
    std::size_t end = list->end;
    for (std::size_t i = end; i-- > list->first + 1;) {
        const auto entries = EntriesOn(lines[i]);
        if (entries.empty()) continue;
        bool ours = true;
        for (std::string_view entry : entries) ours = ours && CommandOf(entry) == path;
        if (!ours) continue;
        const bool wasLast = i == end - 1;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
        // The line before now ends the list: it must not continue into what follows.
        if (wasLast) {
            std::string& last = lines[end - 1];
            const std::string ending = last.substr(Body(last).size());
            std::string body(Body(last));
            if (body.ends_with(" \\n\\"))
                body.resize(body.size() - 4);
            else if (body.ends_with('\\'))
                body.pop_back();
            last = body + ending;
        }
    }
    return Join(lines);
}
