/*
 * Parses comma text into a compact list of strings and writes such a list back as comma text.
 * Items sit in one character buffer, each behind its length, while a vector of 32-bit positions
 * gives their order, so replacing an item only redirects its position. Reading runs one scanner
 * twice, first to size the list and then to fill it. Every new text goes through Write, which may
 * compact the buffer, so views and positions taken before such a call must not be used after it.
 */
#include "content/CommaList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/system/Errors.h"

namespace {

// Item positions are 32-bit, and counts are handed out as 32-bit signed integers.
constexpr std::size_t kMaxChars = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxItems = std::numeric_limits<std::int32_t>::max();

// Bytes the length prefix takes at 7 bits each: 127 fits in one, 128 needs two.
std::size_t LengthSize(std::size_t length) {
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7) ++bytes;
    return bytes;
}

// The lower bound keeps a zero byte out, and bytes of 0x80 and above fail one bound or the other
// whether char is signed or not.
bool IsBlank(char c) { return c >= 1 && c <= 32; }

bool NeedsQuotes(std::string_view item) {
    return std::any_of(item.begin(), item.end(),
                       [](char c) { return IsBlank(c) || c == '"' || c == ','; });
}

// Drops the last character, a whole UTF-8 sequence.
void DropLastCharacter(std::string& text) {
    // Continuation bytes (10xxxxxx) go first, then the lead byte or single ASCII character in
    // front of them.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

// Calls onItem(raw, quoted, closed) for every item of the text, in order. A quoted item's
// raw text is what lies between its quotes, doubled quotes still doubled; one that is never
// closed runs to the end of the text.
template <typename OnItem>
void ForEachItem(std::string_view text, OnItem onItem) {
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    skipBlanks();
    // Every turn moves on: an unquoted item is empty only when it stands at a comma, which the end
    // of the turn consumes.
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (text[pos] == '"') {
            bool closed = false;
            for (++pos; pos < text.size() && !closed;) {
                if (text[pos] != '"') {
                    ++pos;
                } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    pos += 2;
                } else {
                    closed = true;
                }
            }
            onItem(text.substr(start + 1, pos - start - 1), true, closed);
            if (closed) ++pos;
        } else {
            while (pos < text.size() && text[pos] != ',' && !IsBlank(text[pos])) ++pos;
            onItem(text.substr(start, pos - start), false, false);
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == ',') {
            // Only a comma that is the very last character adds the empty item; "a," gives two
            // items, but "a, " gives one.
            if (pos + 1 == text.size()) onItem(std::string_view(), false, false);
            ++pos;
            skipBlanks();
        }
    }
}

// A quoted item's text: doubled quotes made single; one never closed loses its last
// character.
void Unquote(std::string_view raw, bool closed, std::string& item) {
    item.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Inside raw text each quote is the first of a pair, so its partner is skipped: a""b
        // becomes a"b.
        item += raw[i];
        if (raw[i] == '"') ++i;
    }
    if (!closed) DropLastCharacter(item);
}

}  // namespace

TStringList::TStringList(std::initializer_list<std::string_view> items) {
    for (const auto item : items) push_back(item);
}

std::string_view TStringList::operator[](std::size_t index) const {
    std::size_t pos = starts_[index];
    std::size_t length = 0;
    // Low seven bits come first and a byte below 0x80 ends the length: 0xC8 0x01 is 72 + (1 << 7)
    // = 200.
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(chars_[pos++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80) break;
    }
    return std::string_view(chars_).substr(pos, length);
}

void TStringList::push_back(std::string_view item) {
    if (starts_.size() >= kMaxItems) throw Exception("Too many items in a comma list");
    // The position is stored only after Write returns, because Write may compact and thereby
    // replace starts_.
    const std::uint32_t start = Write(item);
    starts_.push_back(start);
}

void TStringList::Set(std::size_t index, std::string_view item) {
    const std::string_view old = (*this)[index];
    // An equal length keeps the same prefix, so the text is overwritten in place and no space is
    // lost.
    if (old.size() == item.size()) {
        std::copy(item.begin(), item.end(), chars_.begin() + (old.data() - chars_.data()));
        return;
    }
    // Measured before Write, which can move the buffer and leave `old` dangling.
    const std::size_t oldSize = LengthSize(old.size()) + old.size();
    const std::uint32_t start = Write(item);
    starts_[index] = start;
    unused_ += oldSize;
    if (unused_ > chars_.size() / 2) Compact();
}

void TStringList::clear() {
    chars_.clear();
    starts_.clear();
    unused_ = 0;
}

void TStringList::reserve(std::size_t items, std::size_t chars) {
    starts_.reserve(std::min(items, kMaxItems));
    chars_.reserve(std::min(chars, kMaxChars));
}

// Writes `item` behind the characters held; returns where it begins.
std::uint32_t TStringList::Write(std::string_view item) {
    // An item may be a view into this very buffer, which growing or compacting would invalidate,
    // so it is copied first. std::less orders unrelated pointers, which a plain < does not
    // guarantee.
    const std::less<const char*> before;
    const bool inside =
        !before(item.data(), chars_.data()) && before(item.data(), chars_.data() + chars_.size());
    const std::string copy(inside ? item : std::string_view());
    if (inside) item = copy;

    const std::size_t needed = LengthSize(item.size()) + item.size();
    // Space left by replaced items is reclaimed before the list is declared too long.
    if (chars_.size() + needed > kMaxChars && unused_ > 0) Compact();
    if (chars_.size() + needed > kMaxChars) throw Exception("Comma list too long");
    const auto start = static_cast<std::uint32_t>(chars_.size());
    for (std::size_t length = item.size();; length >>= 7) {
        chars_ += static_cast<char>(length < 0x80 ? length : (length & 0x7F) | 0x80);
        if (length < 0x80) break;
    }
    chars_ += item;
    return start;
}

// Rebuilds the list without the gaps. The fresh list has no unused space, so its own writes cannot
// come back here.
void TStringList::Compact() {
    TStringList packed;
    packed.reserve(size(), chars_.size() - unused_);
    for (const auto item : *this) packed.push_back(item);
    *this = std::move(packed);
}

bool operator==(const TStringList& a, const TStringList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

TStringList CommaTextToList(std::string_view text) {
    // Counted first, so that a list of millions of items is allocated once, at its size.
    std::size_t count = 0;
    std::size_t chars = 0;
    ForEachItem(text, [&](std::string_view raw, bool, bool) {
        ++count;
        // Raw text is never shorter than its unquoted form, so this sum is enough for all items.
        chars += LengthSize(raw.size()) + raw.size();
    });
    TStringList items;
    items.reserve(count, chars);
    std::string scratch;
    ForEachItem(text, [&](std::string_view raw, bool quoted, bool closed) {
        if (!quoted) return items.push_back(raw);
        Unquote(raw, closed, scratch);
        items.push_back(scratch);
    });
    return items;
}

std::string ListToCommaText(const TStringList& items) {
    // Joined plainly, this list would give an empty text, which reads back as no items at all.
    // Other empty items need no quotes, since the commas around them show them.
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::string text;
    bool first = true;
    for (const auto item : items) {
        if (!first) text += ',';
        first = false;
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        text += '"';
        for (const char c : item)
            text += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
        text += '"';
    }
    return text;
}
