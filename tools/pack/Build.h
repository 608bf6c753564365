#pragma once
#include <string>
#include <vector>

#include "PictureFile.h"
#include "PictureList.h"

struct BuildOptions {
    std::string Output;
    std::string Saver;  // empty: the tolvex program beside this tool
    std::vector<std::string> Pictures;
    std::vector<std::string> PictureFolders;  // their pictures follow the single ones
    PictureOrder FolderOrder = PictureOrder::ByName;
    bool Strict = false;  // an unreadable picture in a folder fails the build
    PictureOptions Picture;
    std::vector<std::string> Sounds;
    std::vector<std::string> Flash;
    std::string Logo;
    std::string SettingsFile;           // JSON, as `inspect` or `extract` writes it
    std::vector<std::string> Settings;  // NAME=VALUE, after the settings file
};

// Writes the saver file; throws Exception with a message for the user on any problem,
// leaving no file behind. Unreadable pictures of a folder are named on `log` and left out.
void BuildSaverFile(const BuildOptions& options, std::ostream& log, bool showProgress);

// The tolvex program beside this tool.
std::string DefaultSaver();
