/*
 * Turns link captions into addresses by putting a scheme in front, except where a web caption
 * already has one.
 */
#include "setup/Links.h"

#include <array>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string WebLinkAddress(std::string_view caption) {
    constexpr std::array<std::string_view, 2> kOpenedAsWritten = {"http://", "https://"};
    for (const std::string_view scheme : kOpenedAsWritten)
        if (StartsWithNoCase(caption, scheme)) return std::string(caption);
    return "http://" + std::string(caption);
}

std::string EmailLinkAddress(std::string_view caption) { return "mailto:" + std::string(caption); }
