/*
 * Gives a dialog test a temporary folder, the files to put in it and a scripted toolkit.
 * SetupFolder installs the toolkit and so comes before the form; RunDialog hands it the user's
 * script, shows the form and returns the window for inspection. Act is the usual script, and the
 * destructor removes both toolkit and folder.
 */
#include "setup/SetupFixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "content/ContentBuilder.h"
#include "platform/system/Errors.h"
#include "platform/system/Paths.h"

SetupFolder::SetupFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && Dir.empty(); ++attempt) {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("tolvex-setup-" + std::to_string(random() % 1'000'000'000));
        // create_directory returns false for a name that is already taken, so a folder is never
        // shared; another number is drawn instead.
        if (std::filesystem::create_directory(dir)) Dir = dir;
    }
    if (Dir.empty()) throw Exception("Cannot create a temporary folder");
    auto toolkit = std::make_unique<THeadlessDialogToolkit>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    Toolkit = toolkit.get();
    SetDialogToolkit(std::move(toolkit));
}

SetupFolder::~SetupFolder() {
    SetDialogToolkit(nullptr);
    std::error_code ignored;
    // Owner rights are restored first, since entries cannot be removed from a folder without write
    // permission. Errors are dropped because a destructor must not throw.
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(Dir, ignored);
}

std::string SetupFolder::WriteSaver(const std::string& title, const std::string& author,
                                    const std::string& email, const std::string& web) {
    std::ostringstream out;
    TContentBuilder builder(out, "PROGRAM");
    builder.Settings.Title = title;
    builder.Settings.Author = author;
    builder.Settings.Email = email;
    builder.Settings.Web = web;
    builder.Finish();
    return Write("saver", out.str());
}

std::string SetupFolder::WriteBareProgram() {
    // The literal is split after \x7f because E is a hexadecimal digit and would be read as part
    // of the escape.
    return Write("saver",
                 "\x7f"
                 "ELF and the rest of a program, with no trailer of digits");
}

std::string SetupFolder::Path(const std::string& name) const { return Utf8Of(Dir / name); }

std::string SetupFolder::Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the path is returned.
    std::ofstream(Dir / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string SetupFolder::Read(const std::string& name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Window& RunDialog(TfrmSetup& form, SetupFolder& folder, std::function<void(Window&)> user) {
    folder.Toolkit->User = std::move(user);
    form.ShowModal();
    return *folder.Toolkit->Last;
}

void Act(Window& w, std::string_view steps) {
    // Steps run in order, "co" being a click on the box and then OK. Letters without a case do
    // nothing.
    for (const char step : steps) {
        switch (step) {
            case 'c':
                w.Control("Mute music").Click();
                break;
            case 'o':
                w.Control("&Ok").Click();
                break;
            case 's':
                w.Press(TDialogKey::dkSpace);
                break;
            case 'e':
                w.Press(TDialogKey::dkEnter);
                break;
            case 'x':
                w.Press(TDialogKey::dkEscape);
                break;
        }
    }
}
