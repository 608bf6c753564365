/*
 * Converts text between UTF-8, Windows-1252 and UTF-16LE one code point at a time, and holds small
 * text helpers that do not depend on the locale. NextUtf8 decodes and AppendUtf8 encodes, and the
 * converters are loops around one or both. Malformed input does not stop a conversion: a
 * replacement character or "?" takes its place, and the number parser answers with the caller's
 * fallback.
 */
#include "platform/system/TextCodecs.h"

#include <array>
#include <limits>

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five unused bytes,
// which are passed through as the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Does not check its argument: callers pass code points up to 0x10FFFF with surrogates already
// replaced. For example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// NUL is not a blank, and bytes from 0x80 up fail the test whether char is signed or not.
bool IsBlank(char c) { return c >= 1 && c <= 32; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base, so the parser's one comparison with the base also rejects
    // characters that are no digits.
    return 99;
}

}  // namespace

// Needs pos < s.size(), and moves pos by at least one byte even on bad input, so the loops that
// call it end.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this length; anything below it is an overlong form, such as C0
    // 80 for 0.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte with no lead, or a byte from F8 up; just that one byte is used up.
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed and is decoded next: C3 41 gives
        // U+FFFD and then "A".
        if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    // The whole sequence has been read by now, so an encoded surrogate such as ED A0 80 yields a
    // single replacement.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        // Byte 0x80 becomes U+20AC, while the unused 0x81 stays U+0081.
        if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0) cp = kHighControls[b - 0x80];
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextUtf8(utf8, pos);
        // These code points equal their Windows-1252 byte; 0x80..0x9F do not, and go through the
        // table.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            // An unused slot matches its own number, so byte 0x81 survives the way to UTF-8 and
            // back, while U+0080 has no slot and becomes "?".
            const char32_t table = kHighControls[i] != 0 ? kHighControls[i] : 0x80 + i;
            if (table == cp) mapped = static_cast<char>(0x80 + i);
        }
        out += mapped;
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    // An odd last byte is dropped.
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A half without its partner; the unit after it is still decoded on its own.
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string out;
    const auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextUtf8(utf8, pos);
        if (cp >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose high part 0x3D and low part
            // 0x200 give D83D DE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Valid text comes out unchanged; the result can outgrow the input, as one bad byte becomes
    // the three of U+FFFD.
    for (std::size_t pos = 0; pos < bytes.size();) AppendUtf8(out, NextUtf8(bytes, pos));
    return out;
}

// The sign comes before the base prefix, so "-$10" is -16. Blanks are dropped at the ends only; "1
// 2" gives the fallback.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Reached by blank text and also by a lone sign or prefix, such as "-" or "0x".
    if (text.empty()) return fallback;
    // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1); decimal must fit.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = DigitValue(c);
        if (digit >= base) return fallback;
        value = value * base + digit;
        // Tested after every digit, so value stays within 32 bits between rounds and the 64-bit
        // product cannot overflow, however long the text.
        if (value > limit) return fallback;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negated as unsigned, because 2147483648 has no positive 32-bit form: "-2147483648" comes out
    // exact.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// Folds only A to Z; other bytes must be equal, so accented letters that differ in case do not
// match.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string OneLine(std::string_view text) {
    // Cleaned first, so every byte of a multi-byte character is 0x80 or above and the loop changes
    // only single-byte controls, tabs and line ends included.
    std::string line = SanitizeUtf8(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return line;
}
