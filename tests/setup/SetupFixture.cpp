#include "setup/SetupFixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "content/ContentBuilder.h"
#include "platform/system/Errors.h"

SetupFolder::SetupFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvex-setup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Exception("Cannot create a temporary folder");
    Dir = pattern;
    auto toolkit = std::make_unique<THeadlessDialogToolkit>();
    Toolkit = toolkit.get();
    SetDialogToolkit(std::move(toolkit));
}

SetupFolder::~SetupFolder() {
    SetDialogToolkit(nullptr);
    std::error_code ignored;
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
    return Write("saver",
                 "\x7f"
                 "ELF and the rest of a program, with no trailer of digits");
}

std::string SetupFolder::Write(const std::string& name, const std::string& bytes) {
    const std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string SetupFolder::Read(const std::string& name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}
