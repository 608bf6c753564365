/*
 * Turns stored names into file names that fit the length limit and differ within a folder.
 * VisibleFileName cleans a name and TNameClaims::Claim tells repeats apart; both pass through
 * ShortenedName, so a numbered name fits too.
 */
#include "ItemNames.h"

#include "content/Extraction.h"

namespace {

// A cut never splits a UTF-8 sequence.
std::size_t CharacterBoundary(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace

std::string ShortenedName(std::string_view name, std::size_t limit) {
    if (name.size() <= limit) return std::string(name);
    const std::size_t dot = name.rfind('.');
    const std::string_view ext = dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16
                                     ? name.substr(dot)
                                     : std::string_view{};
    const std::string_view stem = name.substr(0, name.size() - ext.size());
    // With limit 255 and ".jpg" the stem keeps at most 251 bytes.
    return std::string(stem.substr(0, CharacterBoundary(stem, limit - ext.size()))) +
           std::string(ext);
}

std::string VisibleFileName(std::string_view storedName, std::string_view fallback) {
    std::string name = ExtractionName(storedName).value_or(std::string(fallback));
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 0x7F) c = '_';
    // Stops at the first other character: "..a.b" becomes "__a.b".
    for (char& c : name) {
        if (c != '.') break;
        c = '_';
    }
    return ShortenedName(name);
}

std::string TNameClaims::Claim(const std::string& name) {
    std::string claimed = ShortenedName(name);
    if (used_.insert(claimed).second) return claimed;
    int& n = next_.try_emplace(claimed, 2).first->second;
    const std::string base = claimed;
    // Each try starts from base, so prefixes never pile up, and numbers whose names are already
    // taken are skipped.
    do {
        claimed = ShortenedName(std::to_string(n++) + "-" + base);
    } while (!used_.insert(claimed).second);
    return claimed;
}
