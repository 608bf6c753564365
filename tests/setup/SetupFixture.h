#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backends/headless/HeadlessDialog.h"
#include "setup/SetupDialog.h"

// A folder of its own holding a saver file, and the scripted dialog toolkit installed, for the
// life of the object.
class SetupFolder {
  public:
    SetupFolder();
    ~SetupFolder();
    SetupFolder(const SetupFolder&) = delete;
    SetupFolder& operator=(const SetupFolder&) = delete;

    // A saver file whose settings carry this title, author, e-mail and web address.
    std::string WriteSaver(const std::string& title = "Summer", const std::string& author = "Ann",
                           const std::string& email = "ann@example.org",
                           const std::string& web = "www.example.org");
    // A program with nothing appended.
    std::string WriteBareProgram();
    // Writes `bytes` as the file `name` in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes);
    // The path of the file `name` in the folder.
    std::string Path(const std::string& name) const;
    // The file's bytes, or "<none>" when it does not exist.
    std::string Read(const std::string& name) const;

    std::filesystem::path Dir;
    THeadlessDialogToolkit* Toolkit;  // owned by the installation
};

using Window = THeadlessDialogWindow;

// Runs the dialog on `program` with `user` acting while it is shown; returns the window.
Window& RunDialog(TfrmSetup& form, SetupFolder& folder, std::function<void(Window&)> user = {});

// What the user does, one letter a step: c clicks the box, o clicks OK, and the keys
// s(pace), e(nter) and x (Escape).
void Act(Window& w, std::string_view steps);
