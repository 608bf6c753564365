#pragma once
#include <string>
#include <vector>

#include "Build.h"
#include "PictureList.h"
#include "content/SettingsRecord.h"

struct MakerPicture {
    std::string Path;
    bool Unreadable = false;  // marked by the thumbnails; left out of the build
};

// What the maker's window edits, apart from the window: the pictures in show order, the
// settings, the music and the logo. A project is a folder holding the settings.json that
// `tolvex-pack extract` writes, plus pictures.txt, sounds.txt and logo.txt (one path a line,
// relative to the folder where they lie inside it).
class MakerProject {
  public:
    MakerProject();

    std::vector<MakerPicture> Pictures;
    std::vector<std::string> Sounds;
    std::string Logo;
    TSSFileLocations Settings;

    // A folder's pictures (with its subfolders' after them when `recursive`) or single files,
    // after those already there; a file already in the list is not added twice.
    void AddFolder(const std::string& dir, bool recursive);
    void AddFiles(const std::vector<std::string>& paths);
    void SortBy(PictureOrder order);
    // Moves picture `index` by `delta` places, stopping at either end; returns where it went.
    std::size_t Move(std::size_t index, int delta);
    void Remove(std::size_t index);

    // A setting by its path ("TextFont.Color"), as tolvex-pack's --set reads and writes it;
    // Set throws Exception naming the setting on a bad value and then changes nothing.
    std::string Setting(const std::string& path) const;
    void SetSetting(const std::string& path, const std::string& value);
    std::vector<int> Styles() const;
    void SetStyles(const std::vector<int>& styles);

    // What tolvex-pack build would be given for the same saver file: the readable pictures in
    // this order, and each setting that differs from a new saver file's.
    BuildOptions ToBuildOptions(const std::string& output) const;

    // Each file is replaced by a new one (FileReplace.h), never written through a link.
    void Save(const std::string& dir) const;
    // A project folder, or its settings.json; a folder without one is a folder of pictures
    // (an extracted saver's: its numbered pictures, its sounds and its logo). Throws Exception
    // naming the file on what it cannot read, a project file that is a link included.
    static MakerProject Open(const std::string& path);
    // A saver file taken apart into the new project folder `dir`, then opened.
    static MakerProject OpenSaver(const std::string& saverFile, const std::string& dir);
};
