#include "platform/system/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/system/Errors.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshTestFolder("tolvex-replace-test");
        fs::create_directories(dir_ / "folder");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes, fs::perms mode) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        fs::permissions(Path(name), mode);
    }
    std::string Read(const std::string& name) const {
        std::ostringstream text;
        text << std::ifstream(Path(name), std::ios::binary).rdbuf();
        return text.str();
    }
    static fs::perms Mode(const std::string& path) {
        return fs::symlink_status(path).permissions() & fs::perms::all;
    }
    // The names in the folder, to show that no new file was left behind.
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

}  // namespace

// Whatever stands at the name, it then holds a plain file with the new bytes, and what a link
// led to is left byte for byte.
TEST_F(FileReplaceTest, TheNameHoldsANewPlainFileAndALinksTargetIsLeftAlone) {
    const std::string theirs = "line 1\nline 2\nline 3\n";
    struct Case {
        const char* what;
        std::function<void()> place;  // puts something at folder/name
        TReplaceMode mode;
        fs::perms expected;
        const char* kept = nullptr;  // a file that must still hold `theirs`
    };
    const Case cases[] = {
        {"nothing there", [] {}, {}, fs::perms(0644)},
        {"nothing there, a mode given", [] {}, {.New = fs::perms(0751)}, fs::perms(0751)},
        {"a file of mode 0640",
         [&] { Write("folder/name", "old\n", fs::perms(0640)); },
         {.New = fs::perms(0755)},
         fs::perms(0640)},
        {"a file, its mode overridden",
         [&] { Write("folder/name", "old\n", fs::perms(0600)); },
         {.New = fs::perms(0755), .Always = true},
         fs::perms(0755)},
        {"a link to a file of mode 0600",
         [&] {
             Write("target", theirs, fs::perms(0600));
             fs::create_symlink(Path("target"), Path("folder/name"));
         },
         {},
         fs::perms(0600),
         "target"},
        {"a relative link to a file beside it",
         [&] {
             Write("folder/beside", theirs, fs::perms(0644));
             fs::create_symlink("beside", Path("folder/name"));
         },
         {},
         fs::perms(0644),
         "folder/beside"},
        {"a link to nothing",
         [&] { fs::create_symlink(Path("target"), Path("folder/name")); },
         {},
         fs::perms(0644)},
        {"a link to a folder",
         [&] {
             fs::create_directory(Path("target"));
             fs::create_directory_symlink(Path("target"), Path("folder/name"));
         },
         {},
         fs::perms(0644)},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("folder"));
        fs::remove_all(Path("target"));
        fs::create_directory(Path("folder"));
        c.place();
        ReplaceFile(Path("folder/name"), "new\n", c.mode);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("folder/name"))));
        EXPECT_EQ(Read("folder/name"), "new\n");
        EXPECT_EQ(Mode(Path("folder/name")), c.expected);
        if (c.kept) {
            EXPECT_EQ(Read(c.kept), theirs);
        }
        if (fs::is_directory(Path("target"))) {
            EXPECT_TRUE(fs::is_empty(Path("target")));
        }
        const auto names = Names("folder");
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& n) { return n.starts_with('.'); }),
                  0)
            << "no new file left behind";
    }
    ::umask(mask);

    // Root editing a user's file leaves it the user's.
    if (::geteuid() != 0) return;
    Write("folder/name", "old\n", fs::perms(0600));
    ASSERT_EQ(::chown(Path("folder/name").c_str(), 65534, 65534), 0);
    ReplaceFile(Path("folder/name"), "new\n");
    struct stat info {};
    ASSERT_EQ(::stat(Path("folder/name").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

// Until it is put in place nothing changes, and a failure at the end leaves nothing behind.
TEST_F(FileReplaceTest, AFailureLeavesTheOldFileWholeAndNoNewFile) {
    Write("folder/name", "old\n", fs::perms(0644));
    {
        TFileReplacement file(Path("folder/name"));
        file.Write("half of it");
        EXPECT_EQ(Read("folder/name"), "old\n");
        EXPECT_EQ(Names("folder").size(), 2u) << "the new file stands beside the old one";
    }
    EXPECT_EQ(Read("folder/name"), "old\n");
    EXPECT_EQ(Names("folder"), std::vector<std::string>{"name"});

    // A folder that came to stand at the name by the time the file is put in place.
    {
        TFileReplacement file(Path("folder/other"));
        file.Write("new\n");
        fs::create_directories(Path("folder/other/inside"));
        EXPECT_THROW(file.Commit(), Exception);
    }
    EXPECT_EQ(Names("folder"), (std::vector<std::string>{"name", "other"}));
    EXPECT_TRUE(fs::is_directory(Path("folder/other/inside")));

    // A folder at the name, or a folder that is not there, is refused with the name.
    for (const std::string& name : {Path("folder/other"), Path("missing/name")}) {
        try {
            ReplaceFile(name, "new\n");
            ADD_FAILURE() << name << " was written";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(name + ": ", 0), 0u) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(Path("missing")));
}
