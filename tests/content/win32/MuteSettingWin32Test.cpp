/*
 * Checks where MuteSettingFile places the settings file for a program path, and that a written
 * mute choice is read back from there. The first test compares strings only and touches no disk.
 * The second works in a temporary folder named after the process id, which it removes at the end.
 */
#include "content/MuteSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/SettingsRecord.h"
#include "platform/system/Paths.h"

namespace fs = std::filesystem;

// A Windows path names its folder with "\" as well as with "/", and the files beside the
// program are found there.
TEST(MuteSettingWin32, TheSettingsFileStandsBesideTheProgramWhateverItsSeparators) {
    // The folder ends at the last separator of either kind and the name is joined with "\", so
    // "C:/x/y.scr" gives "C:/x" and then "C:/x\CONTROL.INI". A bare file name has the folder ".".
    const struct {
        const char* program;
        const char* ini;
    } cases[] = {
        {"C:\\x\\y.scr", "C:\\x\\CONTROL.INI"},
        {"C:\\Windows\\System32\\Summer Saver.scr", "C:\\Windows\\System32\\CONTROL.INI"},
        {"C:/x/y.scr", "C:/x\\CONTROL.INI"},
        {"C:\\x/sub\\y.scr", "C:\\x/sub\\CONTROL.INI"},
        {"\\\\server\\share\\y.scr", "\\\\server\\share\\CONTROL.INI"},
        {"y.scr", ".\\CONTROL.INI"},
    };
    for (const auto& c : cases) EXPECT_EQ(MuteSettingFile(c.program), c.ini) << c.program;
    EXPECT_EQ(JoinDirFile("C:\\Temp\\", "a.wav"), "C:\\Temp\\a.wav");
    EXPECT_EQ(JoinDirFile("C:\\Temp", "a.wav"), "C:\\Temp\\a.wav");
    EXPECT_EQ(JoinDirFile("C:/Temp/", "a.wav"), "C:/Temp/a.wav");
}

TEST(MuteSettingWin32, TheDialogsChoiceReachesTheSaverThroughTheFileBesideIt) {
    const fs::path folder =
        fs::temp_directory_path() / ("tolvex-mute-" + std::to_string(::_getpid()));
    fs::create_directories(folder);
    const std::string program = Utf8Of(folder) + "\\Summer.scr";
    // The second argument is the answer when no file exists. The later reads pass the opposite of
    // what was written, so a right result can only come from the file.
    EXPECT_TRUE(ReadMuteSetting(program, true)) << "no file: the content's choice";
    ASSERT_TRUE(WriteMuteSetting(program, false));
    EXPECT_FALSE(ReadMuteSetting(program, true));
    {
        std::ifstream in(folder / "CONTROL.INI", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Setup]\nmute=0\n");
    }
    ASSERT_TRUE(WriteMuteSetting(program, true));
    EXPECT_TRUE(ReadMuteSetting(program, false));
    fs::remove_all(folder);
}
