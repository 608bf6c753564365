#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Text inside the program is UTF-8. Stored 8-bit text is Windows-1252.

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// Malformed sequences and lone surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view utf8);
// Returns valid UTF-8: malformed sequences become U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
// One printable line for a message: SanitizeUtf8, with control characters as '?'.
std::string OneLine(std::string_view text);
// Decodes the code point at `pos` (< s.size()) and moves `pos` past it; a malformed sequence
// gives U+FFFD and moves past its lead byte and whatever continuation bytes it had used.
char32_t NextUtf8(std::string_view s, std::size_t& pos);

// Lenient integer parsing: surrounding blanks (codes 1..32) and a sign are allowed, digits
// are decimal, or hexadecimal after "$", "x" or "0x". Anything else, or a value that does
// not fit in 32 bits, gives `fallback`.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
inline std::int32_t StrToIntLenient(std::string_view text) { return StrToIntDef(text, 0); }

// Case-insensitive comparison of ASCII names (property names, identifiers).
bool SameText(std::string_view a, std::string_view b);
