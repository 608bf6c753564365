#include "XScreenSaverList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/system/Errors.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The length of the line end at `i`: LF, CRLF or a bare CR; 0 when there is none.
std::size_t LineEnd(std::string_view t, std::size_t i) {
    if (i >= t.size()) return 0;
    if (t[i] == '\n') return 1;
    if (t[i] == '\r') return i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
    return 0;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// What the value holds last, before a point: nothing, an entry's text, or a separator.
enum class Tail { kNothing, kEntry, kSeparator };

struct Entry {
    std::size_t start = 0, end = 0;  // raw: its first non-blank byte, past its last one
    std::size_t lineStart = 0;       // of the line it starts on
    bool alone = false;              // only blanks before it there, on a continued line
    std::size_t sep = kNone;         // the "\n" ending it
    bool spaceBeforeSep = false;     // a plain space right before that "\n"
};

// Called with each entry as it is read, and its unescaped text; the text is gone afterwards.
using EntryVisitor = std::function<void(const Entry&, std::string_view text)>;

// What the list is as a whole; its entries went to the visitor.
struct List {
    std::size_t valueStart = 0;     // just after the colon
    std::size_t valueEnd = 0;       // the line end closing the value, or the end of the text
    std::size_t lastLineStart = 0;  // of the value's last line
    bool oneLine = true;            // the value never leaves the "programs:" line
    bool lastLineBlank = false;
    Tail tailBeforeLastLine = Tail::kNothing, tail = Tail::kNothing;
    std::size_t entries = 0;
    Entry last, beforeLast;  // when there are so many
};

// Reads the value from `valueStart` with the daemon's escapes, in one pass and in memory
// for one entry at a time.
List ParseValue(std::string_view t, std::size_t lineStart, std::size_t valueStart,
                const EntryVisitor& visit) {
    List list;
    list.valueStart = valueStart;
    std::size_t p = valueStart, line = lineStart, lastSpace = kNone;
    bool blankLine = false;  // nothing but blanks so far on a continued line
    Entry entry;
    std::string text;
    bool started = false;
    const auto add = [&](char c, std::size_t from, std::size_t to) {
        if (Blank(c)) {
            if (started) text += c;
            return;
        }
        if (!started) {
            started = true;
            entry.start = from;
            entry.lineStart = line;
            entry.alone = !list.oneLine && blankLine;
        }
        text += c;
        entry.end = to;
        list.tail = Tail::kEntry;
        blankLine = false;
    };
    const auto finish = [&](std::size_t sep) {
        if (started) {
            entry.sep = sep;
            entry.spaceBeforeSep = sep != kNone && lastSpace + 1 == sep;
            if (visit) visit(entry, Trim(text));
            list.beforeLast = list.last;
            list.last = entry;
            ++list.entries;
        }
        entry = Entry();
        text.clear();
        started = false;
    };
    while (p < t.size() && !LineEnd(t, p)) {
        // A "\" that ends the file escapes nothing; what is added goes before it.
        if (t[p] == '\\' && p + 1 == t.size()) break;
        if (t[p] == '\\') {
            if (const std::size_t n = LineEnd(t, p + 1)) {
                p += 1 + n;
                line = p;
                list.oneLine = false;
                blankLine = true;
                list.tailBeforeLastLine = list.tail;
            } else if (t[p + 1] == 'n') {
                finish(p);
                list.tail = Tail::kSeparator;
                blankLine = false;
                p += 2;
            } else {
                add(t[p + 1], p, p + 2);
                p += 2;
            }
            continue;
        }
        if (t[p] == ' ') lastSpace = p;
        add(t[p], p, p + 1);
        ++p;
    }
    finish(kNone);
    list.valueEnd = p;
    list.lastLineStart = line;
    list.lastLineBlank = !list.oneLine && blankLine;
    return list;
}

// The first "programs:" or "*programs:" that starts a line, comments and continued lines of
// other resources skipped.
std::optional<List> FindList(std::string_view t, const EntryVisitor& visit = nullptr) {
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t j = i;
        while (j < t.size() && Blank(t[j])) ++j;
        std::size_t k = j < t.size() && t[j] == '*' ? j + 1 : j;
        if (t.substr(k).starts_with("programs")) {
            k += 8;
            while (k < t.size() && Blank(t[k])) ++k;
            if (k < t.size() && t[k] == ':') return ParseValue(t, i, k + 1, visit);
        }
        const bool comment = j < t.size() && (t[j] == '!' || t[j] == '#');
        while (j < t.size()) {
            if (const std::size_t n = LineEnd(t, j)) {
                j += n;
                break;
            }
            j += !comment && t[j] == '\\' && j + 1 < t.size()
                     ? 1 + std::max<std::size_t>(LineEnd(t, j + 1), 1)
                     : 1;
        }
        i = j;
    }
    return std::nullopt;
}

// The program an entry runs: past an optional "-" (disabled), an optional visual ("GL:") and
// an optional quoted name, the first word as sh reads it. Empty when the entry is malformed.
std::string ProgramOf(std::string_view e) {
    e = Trim(e);
    if (e.starts_with('-')) e = Trim(e.substr(1));
    const std::size_t colon = e.find(':');
    const std::size_t stop = e.find_first_of(" \t\"'\\");
    if (colon != kNone && (stop == kNone || colon < stop)) e = Trim(e.substr(colon + 1));
    if (e.starts_with('"')) {
        const std::size_t close = e.find('"', 1);
        if (close == kNone) return {};
        e = Trim(e.substr(close + 1));
    }
    std::string word;
    for (std::size_t i = 0; i < e.size() && !Blank(e[i]); ++i) {
        if (e[i] == '\'') {
            const std::size_t close = e.find('\'', i + 1);
            if (close == kNone) return {};
            word.append(e.substr(i + 1, close - i - 1));
            i = close;
        } else if (e[i] == '"') {
            for (++i; i < e.size() && e[i] != '"'; ++i) {
                if (e[i] == '\\' && i + 1 < e.size() && std::strchr("$`\"\\", e[i + 1])) ++i;
                word += e[i];
            }
            if (i == e.size()) return {};
        } else if (e[i] == '\\' && i + 1 < e.size()) {
            word += e[++i];
        } else {
            word += e[i];
        }
    }
    return word;
}

struct Range {
    std::size_t from, to;
};

// The bytes that go with entry `i`, so that what stays is still a well-formed list and an
// entry WithEntry added leaves exactly what was there before.
// `valueEnd` is where the value ends when `e` is its last entry, else the end of the text.
Range RemovalOf(std::string_view t, const Entry& e, const Entry* before, std::size_t valueStart,
                std::size_t valueEnd) {
    std::size_t q = e.sep == kNone ? valueEnd : e.sep + 2;
    while (q < valueEnd && Blank(t[q])) ++q;
    const bool continues = q < valueEnd && t[q] == '\\' && LineEnd(t, q + 1);
    // Back to the previous entry's "\n" (and the space WithEntry writes before it) when that
    // is all there is between them.
    const auto fromSeparatorBefore = [&](std::size_t from) {
        if (!before || before->sep == kNone || before->sep + 2 != from) return from;
        return before->sep - (before->spaceBeforeSep ? 1 : 0);
    };
    if (e.sep != kNone && (q != valueEnd || !e.alone)) {
        // Followed by more: the entry's own lines when it has them to itself, else its text.
        if (e.alone && continues) return {e.lineStart, q + 1 + LineEnd(t, q + 1)};
        return {e.start, q};
    }
    if (e.alone) {
        // The last lines of the value: the continuation that led to them goes too.
        const std::size_t eol =
            t[e.lineStart - 1] == '\n' && e.lineStart >= 2 && t[e.lineStart - 2] == '\r' ? 2 : 1;
        const std::size_t backslash = e.lineStart - eol - 1;
        return {e.sep == kNone ? fromSeparatorBefore(backslash) : backslash, valueEnd};
    }
    std::size_t from = e.start;
    while (from > valueStart && Blank(t[from - 1])) --from;
    const std::size_t back = fromSeparatorBefore(from);
    return {back == from ? e.start : back, e.end};
}

std::string Without(std::string_view t, const std::vector<Range>& ranges) {
    std::string out;
    out.reserve(t.size());
    std::size_t at = 0;
    for (const Range& r : ranges) {
        out.append(t.substr(at, r.from - at));
        at = r.to;
    }
    out.append(t.substr(at));
    return out;
}

// sh takes these bare; anything else is quoted.
bool PlainForShell(const std::string& path) {
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-+,=@%", c))
            return false;
    return !path.empty();
}

bool Control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

}  // namespace

std::string ListEntry(const std::string& name, const std::string& path) {
    for (char c : path)
        if (Control(c))
            throw Exception(
                "the saver's path holds a line break or another control character, which "
                "XScreenSaver's list cannot carry: rename its folder or file");
    std::string line = "\"";
    for (char c : name) line += Control(c) ? ' ' : c == '"' ? '\'' : c;
    line += "\" ";
    if (PlainForShell(path)) {
        line += path;
    } else {
        line += '\'';
        for (char c : path) line += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
        line += '\'';
    }
    line += " -root";
    std::string escaped;
    for (char c : line) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

std::optional<std::size_t> ProgramPlace(std::string_view settings, const ProgramTest& isOurs) {
    std::optional<std::size_t> place;
    std::size_t seen = 0;
    FindList(settings, [&](const Entry&, std::string_view text) {
        ++seen;
        if (!place && isOurs(ProgramOf(text))) place = seen;
    });
    return place;
}

std::size_t ProgramCount(std::string_view settings, const ProgramTest& isOurs) {
    std::size_t count = 0;
    FindList(settings,
             [&](const Entry&, std::string_view text) { count += isOurs(ProgramOf(text)); });
    return count;
}

std::string WithEntry(const std::string& settings, const std::string& entry,
                      std::string_view defaults) {
    std::string text = settings;
    auto list = FindList(text);
    if (!list) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        const std::string value = defaults.empty() ? std::string("\t\\\n\n")
                                  : defaults.ends_with('\n') || defaults.ends_with('\r')
                                      ? std::string(defaults)
                                      : std::string(defaults) + "\n";
        list = FindList(text + "programs:" + value);
        // A last line continued by "\" would swallow the new one: a blank line ends it.
        if (!list) text += '\n';
        text += "programs:" + value;
        list = FindList(text);
        if (!list) throw Exception("cannot add a program list to the settings");
    }
    const std::string eol = LineEnd(text, list->valueEnd) == 2 ? "\r\n" : "\n";
    if (list->lastLineBlank && list->tailBeforeLastLine != Tail::kEntry)
        return text.insert(list->lastLineStart, "  " + entry + " \\n\\" + eol);
    std::string added = list->tail == Tail::kEntry ? " \\n\\" : "\\";
    added += eol + "  " + entry + (list->tail == Tail::kSeparator ? " \\n" : "");
    return text.insert(list->valueEnd, added);
}

std::string WithoutProgram(const std::string& settings, const ProgramTest& isOurs) {
    // Every entry but the last goes in one pass, known as not the last when the next one
    // comes; the last one's bytes can reach back into the entry before it, so it goes in a
    // second pass over what is left.
    std::vector<Range> ranges;
    Entry pending, beforePending;
    bool pendingOurs = false, havePending = false, haveBefore = false;
    const auto list = FindList(settings, [&](const Entry& e, std::string_view text) {
        // Not the last, so it has a "\n" after it and its removal stays after valueStart.
        if (havePending && pendingOurs)
            ranges.push_back(RemovalOf(settings, pending, haveBefore ? &beforePending : nullptr, 0,
                                       settings.size()));
        haveBefore = havePending;
        beforePending = pending;
        pending = e;
        pendingOurs = isOurs(ProgramOf(text));
        havePending = true;
    });
    if (!list || !pendingOurs) return ranges.empty() ? settings : Without(settings, ranges);
    const std::string text = ranges.empty() ? settings : Without(settings, ranges);
    const auto left = ranges.empty() ? list : FindList(text);
    if (!left || left->entries == 0) return text;
    return Without(text,
                   {RemovalOf(text, left->last, left->entries > 1 ? &left->beforeLast : nullptr,
                              left->valueStart, left->valueEnd)});
}

std::optional<std::string> ProgramsValue(std::string_view resources) {
    const auto list = FindList(resources);
    if (!list) return std::nullopt;
    return std::string(resources.substr(
        list->valueStart, list->valueEnd + LineEnd(resources, list->valueEnd) - list->valueStart));
}
