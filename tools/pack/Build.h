#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PictureFile.h"
#include "PictureList.h"
#include "SaverTarget.h"
#include "content/SettingsRecord.h"

// A setting given by a plain option (--title, --interval, ...), applied before any --set.
struct PlainSetting {
    enum class Form { AsIs, Seconds, Styles };
    std::string Option;  // as the user wrote it, for messages
    std::string Path;    // the property it sets
    std::string Value;
    Form From = Form::AsIs;
};

struct BuildOptions {
    std::string Output;
    std::string Saver;  // empty: the program for Target beside this tool (DefaultSaver)
    SaverTarget Target = SaverTarget::Linux;
    std::vector<std::string> Pictures;
    std::vector<std::string> PictureFolders;  // their pictures follow the single ones
    PictureOrder FolderOrder = PictureOrder::ByName;
    bool Recursive = false;  // folders' subfolders too
    bool Strict = false;     // an unreadable picture in a folder fails the build
    bool Verbose = false;    // every libvips warning, not each once
    unsigned Jobs = 0;       // pictures made at once; 0: one per core
    PictureOptions Picture;
    std::vector<std::string> Sounds;
    std::vector<std::string> Flash;
    std::string Logo;
    std::string SettingsFile;  // JSON, as `inspect` or `extract` writes it
    std::vector<PlainSetting> Plain;
    std::vector<std::string> Settings;  // NAME=VALUE, after the settings file and plain options
    // For a window: told after each picture; a flag that becomes true stops the build between
    // pictures with "cancelled", leaving no file.
    std::function<void(std::size_t done, std::size_t total)> OnProgress;
    const std::atomic<bool>* Cancel = nullptr;
};

struct BuildSummary {
    std::string Output;  // the file written (SaverFileName)
    std::size_t Pictures = 0, Skipped = 0, Sounds = 0;
    std::uintmax_t Bytes = 0;
    double Seconds = 0;
};

// The settings that name the items the tool adds (the lists and the logo), which only it sets.
bool FilledByTool(std::string_view name);

// Writes the saver file, under SaverFileName(options.Output, options.Target); throws Exception with
// a message for the user on any problem, leaving no file behind. Unreadable pictures of a folder
// and libvips' warnings are named on `log`.
BuildSummary BuildSaverFile(const BuildOptions& options, std::ostream& log, bool showProgress);

// "wrote show: 78 pictures (2 skipped), 1 sound, 12.4 MB in 9.8 s"
std::string SummaryLine(const BuildSummary& summary);

// What a new saver file holds before any setting is given; the caption is sized for a screen
// `screenHeight` pixels high.
void SetBuildDefaults(TSSFileLocations& settings, int screenHeight);

// The bytes of the saver program `given`, or of DefaultSaver(target) when it is empty; a
// default that is missing is named with where it comes from.
std::string ReadSaverProgram(const std::string& given, SaverTarget target);
