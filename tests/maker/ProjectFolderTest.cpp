/*
 * Opens project folders written by hand, to hold MakerProject::Open to its answers for files it
 * did not save itself. The first test builds a good folder anew for each case, checks that it
 * opens, spoils one file and expects an error with that file's path. The second gives a folder
 * with only settings and sounds, as after taking a saver apart, and checks which sounds are found.
 * The process id in the folder names keeps runs side by side from meeting.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MakerProject.h"
#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

// A project folder whose files are not what the maker saves is refused with an error naming
// the file, whatever it holds instead, and opening it never blocks.
TEST(ProjectFolder, BadFilesAreNamed) {
    const fs::path dir =
        fs::temp_directory_path() / ("tolvex-project-folder-" + std::to_string(::getpid()));
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    struct Case {
        const char* What;
        const char* Named;
        std::function<void()> Spoil;
    };
    // The cases cover bad content, the wrong kind of file, size and absence. For the size, 65 <<
    // 20 stretches the list to 68,157,440 bytes without writing them.
    const Case cases[] = {
        {"a settings file of no JSON", "settings.json", [&] { write("settings.json", "[1,"); }},
        {"settings nested without end", "settings.json",
         [&] { write("settings.json", std::string(100000, '[')); }},
        {"a setting of the wrong kind", "settings.json",
         [&] { write("settings.json", "{\"Interval\": [\"soon\"]}"); }},
        {"a picture list that is a folder", "pictures.txt",
         [&] {
             // The good file has to go first, as a folder cannot be created under a name already
             // taken.
             fs::remove(dir / "pictures.txt");
             fs::create_directory(dir / "pictures.txt");
         }},
        {"a picture list that is a pipe", "pictures.txt",
         [&] {
             fs::remove(dir / "pictures.txt");
             // Opening a pipe for reading normally waits for a writer, and none ever comes here,
             // so a plain open would hang the test.
             ASSERT_EQ(::mkfifo((dir / "pictures.txt").c_str(), 0600), 0);
         }},
        {"a picture list larger than any list", "pictures.txt",
         [&] { fs::resize_file(dir / "pictures.txt", std::uintmax_t{65} << 20); }},
        {"no music list", "sounds.txt", [&] { fs::remove(dir / "sounds.txt"); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write("settings.json", "{\"Text\": \"Lake\"}");
        write("pictures.txt", "a.jpg\n");
        write("sounds.txt", "");
        write("logo.txt", "");
        // Shows that the folder was good before the spoiling, so the error below can only come
        // from that. The a.jpg in the list does not exist and is no reason to refuse it.
        ASSERT_NO_THROW(MakerProject::Open(dir.string())) << c.What;
        c.Spoil();
        try {
            MakerProject::Open(dir.string());
            ADD_FAILURE() << c.What << ": no error";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find((dir / c.Named).string()), std::string::npos)
                << c.What << ": " << e.what();
        }
    }
    fs::remove_all(dir);
}

// A saver taken apart: its sounds are found under the names extract gives them (a second
// "tune.ogg" became "2-tune.ogg"), those deleted since are left out, others there ignored.
TEST(ProjectFolder, TakenApartSaverKeepsTheSoundsStillThere) {
    const fs::path dir =
        fs::temp_directory_path() / ("tolvex-project-sounds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sounds");
    // No sounds.txt is written, so the sounds have to come from this list and the folder. The
    // result keeps the order of the list: gone.wav has no file and drops out, extra.wav is not
    // listed.
    std::ofstream(dir / "settings.json")
        << R"({"SndFileNamesCommaList": "tune.ogg,tune.ogg,gone.wav,song.mid"})";
    for (const char* name : {"tune.ogg", "2-tune.ogg", "song.mid", "extra.wav"})
        std::ofstream(dir / "sounds" / name) << "sound";
    const MakerProject project = MakerProject::Open(dir.string());
    const std::string sounds = (dir / "sounds").string();
    EXPECT_EQ(project.Sounds,
              (std::vector<std::string>{sounds + "/tune.ogg", sounds + "/2-tune.ogg",
                                        sounds + "/song.mid"}));
    fs::remove_all(dir);
}

}  // namespace
