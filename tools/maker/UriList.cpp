#include "UriList.h"

#include <optional>
#include <string_view>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An escape that is cut short or not hexadecimal stays as it is: some programs leave a '%'
// of the name unescaped.
std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What follows "file:": "//host/path", "///path" or "/path".
std::optional<std::string> PathOfFileUri(std::string_view rest) {
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Any host is passed over rather than refused: file managers send the machine's own
        // name as well as "localhost", and another machine's path merely shows unreadable.
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    return Unescaped(rest);
}

// "scheme://...": an address of another kind (http, smb, trash), which no path can open.
bool IsOtherAddress(std::string_view line) {
    const std::size_t colon = line.find("://");
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

std::optional<std::string> PathOfLine(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return std::nullopt;
    std::optional<std::string> path;
    if (StartsWithNoCase(line, "file:"))
        path = PathOfFileUri(line.substr(5));
    else if (!IsOtherAddress(line))
        path = std::string(line);
    // The system would cut the name at a NUL and open another file.
    if (path && (path->empty() || path->find('\0') != std::string::npos)) return std::nullopt;
    return path;
}

}  // namespace

std::vector<std::string> PathsOfUriList(const std::string& text) {
    std::vector<std::string> paths;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (auto path = PathOfLine(rest.substr(0, end))) paths.push_back(std::move(*path));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return paths;
}
