/*
 * Takes a MakerProject from editing to a built saver and back. Pictures, settings and styles go
 * in, and the tests read them again from the build options, from the JSON description of a built
 * saver, or from a project opened anew. The fixture gives each test a fresh folder, to which the
 * names passed to Path and Picture are relative. Tests that need a real saver call
 * BuildAndInspect, which leaves it at "show", so OpenSaver and UseAsScreenSaver can be tried on it
 * only after that call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Describe.h"
#include "MakerProject.h"
#include "UseAsSaver.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"
#include "support/TestFolder.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;

namespace {

class MakerProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshTestFolder("tolvex-maker-test");
        // Picture writes into this folder, and an output stream creates no folders itself.
        fs::create_directories(dir_ / "photos");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes a solid 24 by 16 bitmap and returns its full path. The stream is a temporary, so the
    // file is flushed and closed before the path is handed on.
    std::string Picture(const std::string& name, TColor color = 0x3366CC) {
        std::ofstream(Path(name), std::ios::binary) << EncodeBmp(*MakeSolid(24, 16, color));
        return Path(name);
    }
    // Reduces the list to bare file names, so that an expected order can be written without the
    // test folder's path.
    static std::vector<std::string> Names(const MakerProject& project) {
        std::vector<std::string> names;
        for (const auto& picture : project.Pictures)
            names.push_back(fs::path(picture.Path).filename().string());
        return names;
    }
    // What `tolvex-pack inspect` would print for the saver file the project builds.
    nlohmann::json BuildAndInspect(const MakerProject& project) {
        BuildOptions options = project.ToBuildOptions(Path("show"));
        // The options must name the program the saver is built from, so the one in the build tree
        // is put in after the project has filled in the rest.
        options.Saver = std::string(TOLVEX_BIN_DIR) + "/tolvex";
        std::ostringstream log, out;
        BuildSaverFile(options, log, false);
        DescribeSaverFile(Path("show"), out);
        return nlohmann::json::parse(out.str());
    }

    fs::path dir_;
};

TEST_F(MakerProjectTest, SettingsAndOrderReachTheSaverFile) {
    MakerProject project;
    // The files go in as b, a, c, so neither the order of adding nor a sort by name could give the
    // c, b, a expected after the move.
    project.AddFiles({Picture("photos/b.bmp"), Picture("photos/a.bmp"), Picture("photos/c.bmp")});
    project.Move(2, -2);  // c, b, a
    project.SetSetting("Text", "Summer at the lake");
    project.SetSetting("Title", "Lake");
    // A dotted name reaches into a nested object: the text "31" must come out as the number 31
    // under TextFont, then Size.
    project.SetSetting("TextFont.Size", "31");
    project.SetSetting("Interval", "2500");
    project.SetSetting("lRandomPic", "True");
    project.SetStyles({7, 3});

    const auto settings = BuildAndInspect(project)["Settings"];
    // The list holds file names without their folder, in show order.
    EXPECT_EQ(settings["PicFileNamesCommaList"], "c.bmp,b.bmp,a.bmp");
    EXPECT_EQ(settings["Text"], "Summer at the lake");
    EXPECT_EQ(settings["Title"], "Lake");
    EXPECT_EQ(settings["TextFont"]["Size"], 31);
    EXPECT_EQ(settings["Interval"], 2500);
    EXPECT_EQ(settings["lRandomPic"], true);
    EXPECT_EQ(settings["EffectCommaList"], "7,3");
}

TEST_F(MakerProjectTest, UnreadablePicturesAreLeftOutAndDefaultsAreNotRepeated) {
    MakerProject project;
    // No file is written for broken.jpg. It still takes the middle place, which is why index 1 is
    // the one marked unreadable below.
    project.AddFiles({Picture("photos/a.bmp"), Path("photos/broken.jpg"), Picture("photos/b.bmp")});
    project.Pictures[1].Unreadable = true;
    const BuildOptions options = project.ToBuildOptions("out");
    EXPECT_EQ(options.Pictures,
              (std::vector<std::string>{Path("photos/a.bmp"), Path("photos/b.bmp")}));
    // A setting given would hide what the build decides itself (the keyed logo's flag, the
    // caption's size for the picture size).
    EXPECT_TRUE(options.Settings.empty());
}

TEST_F(MakerProjectTest, PictureOrderOperations) {
    MakerProject project;
    // Added out of order on purpose: AddFiles must keep the order given, and only SortBy may
    // change it.
    project.AddFiles({Picture("photos/10.bmp"), Picture("photos/2.bmp"), Picture("photos/1.bmp")});
    project.AddFiles({Path("photos/2.bmp"), Picture("photos/B.bmp")});  // 2 is there already
    EXPECT_EQ(Names(project), (std::vector<std::string>{"10.bmp", "2.bmp", "1.bmp", "B.bmp"}));
    project.SortBy(PictureOrder::ByName);
    // Numbers in names count by value: as plain text "10.bmp" would come before "2.bmp".
    EXPECT_EQ(Names(project), (std::vector<std::string>{"1.bmp", "2.bmp", "10.bmp", "B.bmp"}));

    // One move: the index it starts from, the distance asked for, the index Move returns and the
    // order it leaves.
    struct Case {
        std::size_t From;
        int Delta;
        std::size_t To;
        std::vector<std::string> Order;
    };
    // Moves stop at the ends of the list. From 1 by 10 would be 11, so the picture lands on 3, the
    // last place; from 2 by -10 it lands on 0, and from 0 by -1 nothing changes.
    const Case cases[] = {
        {0, 1, 1, {"2.bmp", "1.bmp", "10.bmp", "B.bmp"}},
        {3, -2, 1, {"1.bmp", "B.bmp", "2.bmp", "10.bmp"}},
        {1, 10, 3, {"1.bmp", "10.bmp", "B.bmp", "2.bmp"}},
        {2, -10, 0, {"10.bmp", "1.bmp", "2.bmp", "B.bmp"}},
        {0, -1, 0, {"1.bmp", "2.bmp", "10.bmp", "B.bmp"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the sorted order 1, 2, 10, B, so the moves do not add up.
        MakerProject copy = project;
        EXPECT_EQ(copy.Move(c.From, c.Delta), c.To) << c.From << " by " << c.Delta;
        EXPECT_EQ(Names(copy), c.Order) << c.From << " by " << c.Delta;
    }
    // The moves were made on copies, so index 1 here is still 2.bmp.
    project.Remove(1);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"1.bmp", "10.bmp", "B.bmp"}));
}

TEST_F(MakerProjectTest, FolderWithSubfoldersAndByDate) {
    Picture("photos/old.bmp");
    Picture("photos/new.bmp");
    fs::create_directories(dir_ / "photos/more");
    Picture("photos/more/deep.bmp");
    const auto now = fs::file_time_type::clock::now();
    // The files were written moments apart, so their times are set by hand: 48, 24 and 1 hours
    // old. That order, old, deep, new, is not the order of the names.
    fs::last_write_time(Path("photos/old.bmp"), now - std::chrono::hours(48));
    fs::last_write_time(Path("photos/new.bmp"), now - std::chrono::hours(1));
    fs::last_write_time(Path("photos/more/deep.bmp"), now - std::chrono::hours(24));

    MakerProject flat;
    flat.AddFolder(Path("photos"), false);
    // Without subfolders deep.bmp is left out, and new.bmp comes before old.bmp although it was
    // written later.
    EXPECT_EQ(Names(flat), (std::vector<std::string>{"new.bmp", "old.bmp"}));
    MakerProject deep;
    deep.AddFolder(Path("photos"), true);
    deep.SortBy(PictureOrder::ByDate);
    // By date means the oldest first.
    EXPECT_EQ(Names(deep), (std::vector<std::string>{"old.bmp", "deep.bmp", "new.bmp"}));
}

TEST_F(MakerProjectTest, BadSettingChangesNothing) {
    MakerProject project;
    project.SetSetting("Text", "kept");
    // The text is no number. The last line of the test shows that the refused value left the
    // default of 5000 in place.
    EXPECT_THROW(project.SetSetting("Interval", "soon"), Exception);
    EXPECT_THROW(project.SetSetting("NoSuchSetting", "1"), Exception);
    EXPECT_THROW(project.SetSetting("PicCommaList", "1,2"), Exception);  // the build's own
    // An empty list of styles is refused too.
    EXPECT_THROW(project.SetStyles({}), Exception);
    EXPECT_EQ(project.Setting("Text"), "kept");
    EXPECT_EQ(project.Setting("Interval"), "5000");
}

TEST_F(MakerProjectTest, SavedProjectOpensTheSame) {
    MakerProject project;
    // Neither inside.bmp, the tune nor the logo is ever written: saving and opening are tested on
    // the paths alone. One picture lies within the project folder and one outside it, to tell the
    // two kinds of path apart after the move.
    project.AddFiles({Path("project/inside.bmp"), Picture("photos/outside.bmp")});
    project.Sounds = {Path("music/tune.ogg")};
    project.Logo = Path("project/logo.png");
    project.SetSetting("Text", "Caption, with a comma");
    project.SetSetting("Background", "#102030");
    project.SetStyles({5, 9});
    project.Save(Path("project"));

    // The project folder moves whole: what lay inside it follows, what lay outside stays.
    fs::rename(dir_ / "project", dir_ / "moved");
    const MakerProject opened = MakerProject::Open(Path("moved"));
    ASSERT_EQ(opened.Pictures.size(), 2u);
    EXPECT_EQ(opened.Pictures[0].Path, Path("moved/inside.bmp"));
    EXPECT_EQ(opened.Pictures[1].Path, Path("photos/outside.bmp"));
    EXPECT_EQ(opened.Sounds, std::vector<std::string>{Path("music/tune.ogg")});
    EXPECT_EQ(opened.Logo, Path("moved/logo.png"));
    EXPECT_EQ(opened.Setting("Text"), "Caption, with a comma");
    // Compared with what the first project gives back, not with "#102030", so the test does not
    // fix how a colour is spelled.
    EXPECT_EQ(opened.Setting("Background"), project.Setting("Background"));
    EXPECT_EQ(opened.Styles(), (std::vector<int>{5, 9}));
}

TEST_F(MakerProjectTest, SaverFileOpensAsProject) {
    MakerProject project;
    // A TColor has red in its lowest byte, so 0x0000FF is red; green reads the same either way
    // round.
    project.AddFiles({Picture("photos/red.bmp", 0x0000FF), Picture("photos/green.bmp", 0x00FF00)});
    project.Move(1, -1);
    project.SetSetting("Text", "From the saver");
    BuildAndInspect(project);

    // Needs the saver that the build above left at "show", and unpacks it into "again", where the
    // pictures are then read as ordinary files.
    const MakerProject opened = MakerProject::OpenSaver(Path("show"), Path("again"));
    EXPECT_EQ(opened.Setting("Text"), "From the saver");
    ASSERT_EQ(opened.Pictures.size(), 2u);
    // Extract numbers the pictures in show order: green first.
    std::ifstream first(opened.Pictures[0].Path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(first), {}};
    const auto bitmap = DecodeBmp(bytes);
    EXPECT_EQ(BitmapPixel(*bitmap, 3, 3), 0x00FF00u);
    // Building it again needs no change: its own settings.json names no item it lacks.
    EXPECT_EQ(BuildAndInspect(opened)["Settings"]["Text"], "From the saver");
}

// The daemon found decides where the saver goes; none found is an error the user can act on.
TEST_F(MakerProjectTest, UsedAsScreenSaverByTheDaemonThatRuns) {
    MakerProject project;
    project.AddFiles({Picture("photos/a.bmp")});
    project.SetSetting("Title", "Lake");
    BuildAndInspect(project);
    fs::create_directories(dir_ / "home");
    const char* oldHome = std::getenv("HOME");
    // The value is copied because setenv may make the pointer from getenv invalid. After that,
    // oldHome only tells whether HOME was set at all.
    const std::string kept = oldHome ? oldHome : "";
    ::setenv("HOME", Path("home").c_str(), 1);

    std::ostringstream log;
    // HOME points into the test folder by now, so the user's own settings file is not touched.
    UseAsScreenSaver(Path("show"), SaverDaemon::XScreenSaver, log);
    std::ifstream settings(Path("home/.xscreensaver"));
    const std::string text{std::istreambuf_iterator<char>(settings), {}};
    EXPECT_NE(text.find(Path("show") + " -root"), std::string::npos) << text;
    EXPECT_FALSE(log.str().empty());
    // swayidle's own file, with the path quoted for its split and the shell's.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    UseAsScreenSaver(Path("show"), SaverDaemon::Swayidle, log);
    // With XDG_CONFIG_HOME unset the file goes under .config in HOME; a value from the environment
    // would have led the write out of the test folder.
    std::ifstream swayidle(Path("home/.config/swayidle/config"));
    const std::string line{std::istreambuf_iterator<char>(swayidle), {}};
    EXPECT_EQ(line, "timeout 600 \"'" + Path("show") + "' /s\"\n");
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", oldConfig, 1);
    try {
        UseAsScreenSaver(Path("show"), SaverDaemon::NoDaemon, log);
        // Not FAIL, which would return at once and leave HOME pointing at the test folder.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("no screen-saver"), std::string::npos) << e.what();
    }
    if (oldHome) ::setenv("HOME", kept.c_str(), 1);
}

TEST_F(MakerProjectTest, BrokenSettingsFileIsNamed) {
    fs::create_directories(dir_ / "broken");
    // JSON cut off after the key: the error must give the full path of the file, so the user knows
    // which one to mend.
    std::ofstream(Path("broken/settings.json")) << "{\"Text\": ";
    try {
        MakerProject::Open(Path("broken"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(Path("broken/settings.json")), std::string::npos)
            << e.what();
    }
    // Replaces the file with valid JSON whose value does not fit the setting, which must be
    // refused as well.
    std::ofstream(Path("broken/settings.json")) << "{\"Interval\": \"soon\"}";
    EXPECT_THROW(MakerProject::Open(Path("broken")), Exception);
}

}  // namespace
