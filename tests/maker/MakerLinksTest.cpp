// A project folder may come out of someone else's archive, with links where its files should
// be: they are never read through, and saving puts plain files in their place.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "MakerProject.h"
#include "UseAsSaver.h"
#include "platform/system/Errors.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder with a project folder in it, and removes both afterwards.
class MakerLinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshTestFolder("tolvex-maker-links");
        fs::create_directories(dir_ / "project");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        // Binary mode on both sides, so that the comparisons are byte for byte.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string, not as an error.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

// Sets and restores one environment variable; nothing unsets it.
class ScopedVariable {
  public:
    // A null value removes the variable for the life of the object. The name is kept as a pointer
    // and must outlive it, as a literal does.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty text.
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(MakerLinksTest, ALinkedProjectFileIsRefusedByNameAndSavingReplacesIt) {
    const std::string theirs = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n";
    MakerProject project;
    project.Pictures.push_back({Path("project/a.jpg")});
    project.Sounds.push_back(Path("project/tune.ogg"));
    project.Logo = Path("project/logo.png");
    project.Save(Path("project"));
    std::map<std::string, std::string> saved;
    for (const char* name : {"settings.json", "pictures.txt", "sounds.txt", "logo.txt"})
        saved[name] = Read(std::string("project/") + name);
    // The picture was added by its full path but is stored relative to the project folder.
    EXPECT_EQ(saved["pictures.txt"], "a.jpg\n");

    // Each round swaps one saved file for a link, and the Save in it puts the plain file back, so
    // the next round starts from a whole project.
    for (const auto& [name, text] : saved) {
        SCOPED_TRACE(name);
        const std::string file = Path("project/" + name);
        Write("thesis.txt", theirs);
        fs::remove(file);
        fs::create_symlink(Path("thesis.txt"), file);
        try {
            MakerProject::Open(Path("project"));
            ADD_FAILURE() << "opened through the link";
        } catch (const Exception& e) {
            // The message must name the link inside the project, not the file it leads to.
            EXPECT_NE(std::string(e.what()).find(file + ": is a link"), std::string::npos)
                << e.what();
        }
        project.Save(Path("project"));
        // Had Save written through the link, this file would now hold project text.
        EXPECT_EQ(Read("thesis.txt"), theirs);
        // symlink_status looks at the entry itself; status would follow a link and report its
        // target as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(Read("project/" + name), text);
    }
    EXPECT_EQ(MakerProject::Open(Path("project")).Logo, Path("project/logo.png"));
    // A link to nothing is refused all the same, not taken for a missing file.
    fs::remove(Path("project/settings.json"));
    // A plain existence check follows links and would report this one as missing, so Open has to
    // look at the link itself.
    fs::create_symlink(Path("missing"), Path("project/settings.json"));
    EXPECT_THROW(MakerProject::Open(Path("project")), Exception);
}

// "Use as screen saver" edits the file swayidle reads, keeping the lock there.
TEST_F(MakerLinksTest, UsedWithSwayidleTheLockInItsOwnFileStays) {
    Write("show", "#!/bin/sh\n");
    fs::permissions(Path("show"), fs::perms(0755));
    fs::create_directories(Path("home/.swayidle"));
    const std::string lock = "timeout 300 'swaylock -f'\nbefore-sleep 'swaylock -f'\n";
    Write("home/.swayidle/config", lock);
    // HOME leads into the test folder, so the user's real settings are not touched.
    const ScopedVariable home("HOME", Path("home").c_str());
    // Unset, so that a value from the user's session cannot lead the search away from the HOME
    // above.
    const ScopedVariable configHome("XDG_CONFIG_HOME", nullptr);
    const ScopedVariable system("TOLVEX_SWAYIDLE_SYSTEM_CONFIG", Path("etc-config").c_str());
    std::ostringstream log;
    UseAsScreenSaver(Path("show"), SaverDaemon::Swayidle, log);
    // The new line goes after the lock's lines, which stay byte for byte. The program's path has
    // single quotes of its own inside the double-quoted command.
    EXPECT_EQ(Read("home/.swayidle/config"), lock + "timeout 600 \"'" + Path("show") + "' /s\"\n");
    // No second configuration may appear beside the one already in use.
    EXPECT_FALSE(fs::exists(Path("home/.config")));
    EXPECT_NE(log.str().find(Path("home/.swayidle/config")), std::string::npos) << log.str();
}
