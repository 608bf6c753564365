/*
 * Splits paths at their last separator and converts between UTF-8 strings and filesystem paths.
 */
#include "platform/system/Paths.h"

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    if (slash == std::string_view::npos) return ".";
    // A separator in first place is kept, so a file in the root yields the root, not an empty
    // string.
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::filesystem::path PathOf(std::string_view utf8) {
    // The char8_t string marks the bytes as UTF-8; plain char would be read in the system's own
    // encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
