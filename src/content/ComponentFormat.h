#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Stream.h"

// The binary component stream: "TPF0", then one component (optional prefix, class name,
// component name, properties up to a 0 byte, children up to a 0 byte). Integers are
// little-endian; short strings are a length byte and that many bytes.

inline constexpr std::string_view kComponentSignature = "TPF0";

// A first byte of 0xF0 or more is a prefix; its low bits are these flags.
inline constexpr std::uint8_t kPrefixMark = 0xF0;
inline constexpr std::uint8_t kPrefixInherited = 1;
inline constexpr std::uint8_t kPrefixChildPos = 2;
inline constexpr std::uint8_t kPrefixInline = 4;

// The tag byte in front of every value.
enum class TValueTag : std::uint8_t {
    vtNull,        // no payload
    vtList,        // values up to a 0 byte
    vtInt8,        // 1 byte
    vtInt16,       // 2 bytes
    vtInt32,       // 4 bytes
    vtExtended,    // 10-byte float
    vtString,      // short string, Windows-1252
    vtIdent,       // short string
    vtFalse,       // no payload
    vtTrue,        // no payload
    vtBinary,      // 4-byte length, bytes
    vtSet,         // short strings up to an empty one
    vtLString,     // 4-byte length, Windows-1252 bytes
    vtNil,         // no payload
    vtCollection,  // items up to a 0 byte
    vtSingle,      // 4-byte float
    vtCurrency,    // 8 bytes
    vtDate,        // 8-byte float
    vtWString,     // 4-byte count of UTF-16 units, UTF-16LE
    vtInt64,       // 8 bytes
    vtUtf8String,  // 4-byte length, UTF-8
};

inline std::uint8_t ReadUInt8(TStream& stream) {
    std::uint8_t byte = 0;
    stream.ReadBuffer(&byte, 1);
    return byte;
}

// A little-endian signed integer of `bytes` bytes (1, 2, 4 or 8).
inline std::int64_t ReadIntLE(TStream& stream, int bytes) {
    std::uint8_t raw[8] = {};
    stream.ReadBuffer(raw, static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | raw[i];
    const int unused = 64 - 8 * bytes;
    return static_cast<std::int64_t>(value << unused) >> unused;
}

inline void AppendIntLE(std::string& out, std::int64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
