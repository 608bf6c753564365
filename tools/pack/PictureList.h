#pragma once
#include <string>
#include <string_view>
#include <vector>

// File-name order as people count: runs of digits compare by their value ("2" before
// "10"), everything else character by character without regard to letter case.
bool NaturalLess(std::string_view a, std::string_view b);

enum class PictureOrder { ByName, ByDate };

// The picture files of a folder (by their extension; hidden files are left out), in natural
// name order or by the date taken, name breaking ties. With `recursive` the subfolders'
// pictures follow, each subfolder in natural order and depth first (by date: all together).
// `hasSubfolders`, when given, tells whether the folder has any. Throws Exception when a
// folder cannot be read.
std::vector<std::string> PicturesInFolder(const std::string& dir, PictureOrder order,
                                          bool recursive = false, bool* hasSubfolders = nullptr);
