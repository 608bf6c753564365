#include "content/CommaList.h"

namespace {

bool IsBlank(char c) { return c >= 1 && c <= 32; }

bool NeedsQuotes(std::string_view item) {
    for (const char c : item)
        if (IsBlank(c) || c == '"' || c == ',') return true;
    return false;
}

// Drops the last character, a whole UTF-8 sequence.
void DropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

// The quoted item starting at `pos` (on its opening quote); leaves `pos` after the closing
// quote. An item that is never closed runs to the end of the text, less its last character.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
    std::string item;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != '"') {
            item += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
            item += '"';
            ++pos;
        } else {
            ++pos;
            return item;
        }
    }
    DropLastCharacter(item);
    return item;
}

}  // namespace

TStringList CommaTextToList(std::string_view text) {
    TStringList items;
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == '"') {
            items.push_back(ReadQuoted(text, pos));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] != ',' && !IsBlank(text[pos])) ++pos;
            items.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == ',') {
            if (pos + 1 == text.size()) items.emplace_back();
            ++pos;
            skipBlanks();
        }
    }
    return items;
}

std::string ListToCommaText(std::span<const std::string> items) {
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (i > 0) text += ',';
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        text += '"';
        for (const char c : item) text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += '"';
    }
    return text;
}
