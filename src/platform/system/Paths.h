#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Paths are UTF-8 text inside the program. On Windows a folder ends at "\" as well as at "/";
// elsewhere "\" is an ordinary character of a name.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

inline bool IsPathSeparator(char c) { return kPathSeparators.find(c) != std::string_view::npos; }

// The last component: everything after the last separator.
std::string_view FileNameOf(std::string_view path);
// Everything before the last separator: "." for a bare name, the separator itself for a
// file in the root.
std::string FolderOf(std::string_view path);

// For std::filesystem, which would read narrow text in the ANSI code page on Windows.
std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);
