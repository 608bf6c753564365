// Treats the input as text dropped on the maker's window: it never throws, and gives only
// names a file can have (no NUL, none empty), together never longer than the text. The input taken
// as a file name and written as a file: address comes back as that name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "UriList.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

// Every byte but letters, digits, '/' and "-._~" as %XX, as file managers write addresses.
std::string Escaped(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const auto& path : PathsOfUriList(text)) {
        Require(!path.empty());
        Require(path.find('\0') == std::string::npos);
        total += path.size();
    }
    Require(total <= text.size());

    if (text.find('\0') != std::string::npos) return 0;
    const std::string name = "/" + text;
    const std::string host = size % 2 ? "localhost" : "";
    const auto paths = PathsOfUriList("# a comment\r\nfile://" + host + Escaped(name) + "\r\n");
    Require(paths.size() == 1 && paths[0] == name);
    return 0;
}
