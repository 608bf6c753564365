// tolvex-pack --target windows: a saver file with the Windows program in front, the music
// Windows plays, where the program is found, and the other commands reading such a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "PackFixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Both a real program to read, for its length, and a file to refuse when the target is Windows.
const std::string kLinuxProgram = std::string(TOLVEX_BIN_DIR) + "/tolvex";

// A stand-in for the Windows program: its header and the mark the saver programs carry,
// `size` bytes in all.
std::string WindowsStandIn(std::size_t size) {
    // The fixed beginning is 2 + 60 + 25 = 87 bytes, so a smaller `size` still gives 87 bytes.
    std::string program = "MZ";
    // The zero bytes come from the count constructor, since a plain literal would end at its first
    // zero.
    program += std::string(60, '\0') + "tolvex saver program mark";
    // The filler repeats after 256 bytes, as 31 is odd, and is the same on each call, so files of
    // equal size are equal byte for byte.
    for (int i = 0; program.size() < size; ++i) program += static_cast<char>(i * 31);
    return program;
}

class PackWindowsTest : public PackToolTest {
  protected:
    void SetUp() override {
        PackToolTest::SetUp();
        // The length is given because the text holds zero bytes: 4 for RIFF, 4 for the size, 4 for
        // WAVE and 4 for "fmt " make 16. Without it the string would stop after the fifth byte.
        Write("tune.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    }

    // The same show from the same files, for either system; returns the file written.
    ToolRun BuildShow(const std::string& output, const std::string& more) {
        return Pack("build -o " + Path(output) + " --picture " + Path("sunset.jpg") +
                    " --picture " + Path("map.bmp") + " --sound " + Path("tune.wav") + " --flash " +
                    Path("clip.swf") + " --logo " + Path("logo.bmp") +
                    " --interval 7.5 --set 'Text=Caf\xC3\xA9' --set SoundRandom=2 " + more);
    }
};

TEST_F(PackWindowsTest, AWindowsSaverHoldsTheContentBlockOfTheLinuxOne) {
    // A stand-in as long as our Linux program, so that every offset agrees.
    const std::string linuxProgram = ReadFile(kLinuxProgram);
    // Equal lengths make the content block start at the same place in both files.
    Write("win.exe", WindowsStandIn(linuxProgram.size()));
    ASSERT_EQ(BuildShow("show", "").status, 0);
    // The same output name is safe to reuse: the Windows file gets .scr added, so it does not
    // overwrite the Linux one.
    const ToolRun run = BuildShow("show", "--target windows --saver " + Path("win.exe"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("wrote " + Path("show.scr") + ": 2 pictures"), std::string::npos)
        << run.out;

    const std::string forLinux = ReadFile(Path("show"));
    const std::string forWindows = ReadFile(Path("show.scr"));
    // Sizes are asserted first, so that the comparisons below cut both files at places that exist.
    ASSERT_EQ(forWindows.size(), forLinux.size());
    // The program must stand at the front unchanged, with the content block right behind its last
    // byte.
    EXPECT_EQ(forWindows.substr(0, linuxProgram.size()), ReadFile(Path("win.exe")));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two blocks of
    // binary data.
    EXPECT_TRUE(forWindows.substr(linuxProgram.size()) == forLinux.substr(linuxProgram.size()))
        << "the content blocks differ";

    // inspect tells the programs apart and reads the rest alike.
    Json linuxJson = Inspect("show"), windowsJson = Inspect("show.scr");
    EXPECT_EQ(linuxJson["Program"], "Linux");
    EXPECT_EQ(windowsJson["Program"], "Windows");
    // The interval was given as 7.5 seconds and is kept in milliseconds.
    EXPECT_EQ(windowsJson["Settings"]["Interval"], 7500);
    // Program is the one field allowed to differ. Making it equal lets the next line compare all
    // the rest at once, including fields added later.
    windowsJson["Program"] = "Linux";
    EXPECT_EQ(windowsJson, linuxJson);

    // extract takes both apart into the same files.
    ASSERT_EQ(Pack("extract " + Path("show") + " " + Path("from-linux")).status, 0);
    ASSERT_EQ(Pack("extract " + Path("show.scr") + " " + Path("from-windows")).status, 0);
    const auto files = Listing(Path("from-linux"));
    // With equal listings, walking one of them below covers both directories.
    EXPECT_EQ(Listing(Path("from-windows")), files);
    for (const auto& file : files) {
        // The listing names directories too, and those have no content to read.
        if (fs::is_directory(Path("from-linux/" + file))) continue;
        EXPECT_EQ(ReadFile(Path("from-windows/" + file)), ReadFile(Path("from-linux/" + file)))
            << file;
    }

    // import moves either content behind the other program, giving the other file.
    ASSERT_EQ(Pack("import " + Path("show.scr") + " -o " + Path("back")).status, 0);
    EXPECT_TRUE(ReadFile(Path("back")) == forLinux);
    const ToolRun imported = Pack("import " + Path("show") + " -o " + Path("again") +
                                  " --target windows --saver " + Path("win.exe"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The output was named "again"; import adds .scr for Windows just as build does.
    EXPECT_TRUE(ReadFile(Path("again.scr")) == forWindows);
}

TEST_F(PackWindowsTest, AWindowsSaverNamedWithoutAnExtensionGetsScr) {
    Write("win.exe", WindowsStandIn(3000));
    const std::string windows = " --target windows --saver " + Path("win.exe");
    // An extension already there, .scr or .exe, is kept; a bare name gets .scr for Windows and
    // stays bare for Linux.
    const struct {
        std::string output, args, written;
    } cases[] = {
        {"show", windows, "show.scr"},
        {"party.scr", windows, "party.scr"},
        {"party.exe", windows, "party.exe"},
        {"linux-show", "", "linux-show"},
    };
    for (const auto& c : cases) {
        // Files of the earlier cases are still there and count as part of the state before. This
        // works because each case writes a name of its own.
        const auto before = Listing(dir_);
        const ToolRun run =
            Pack("build -o " + Path(c.output) + " --picture " + Path("map.bmp") + c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        auto after = Listing(dir_);
        // Erasing the expected name must remove exactly one entry. What is left must equal the
        // listing from before, so a second file, such as a bare "show" next to show.scr, would
        // fail the test.
        EXPECT_EQ(after.erase(c.written), 1u) << c.output;
        EXPECT_EQ(after, before) << c.output;
        // The colon closes the name, so "show" reported without its .scr would not match.
        EXPECT_NE(run.out.find("wrote " + Path(c.written) + ":"), std::string::npos) << run.out;
    }
}

TEST_F(PackWindowsTest, WindowsSaversTakeOnlyTheMusicWindowsPlays) {
    Write("win.exe", WindowsStandIn(3000));
    // Known by content: a FLAC file named as MP3 is still FLAC.
    Write("song.mp3", "fLaC\0\0\0\x22 not really music");
    // An MP3 file may begin with a tag or directly with an audio frame, so each beginning has a
    // file of its own.
    Write("id3.mp3", "ID3\x03 not really music");
    Write("frame.mp3", "\xFF\xFB\x90 not really music");
    Write("tune.mid", "MThd\0\0\0\x06 not really music");
    const std::string windows = " --target windows --saver " + Path("win.exe");
    const struct {
        std::string sound;
        std::string message;  // empty: taken
    } cases[] = {
        {"tune.ogg",
         "tune.ogg: OGG music has no player on Windows; a Windows saver plays WAV, "
         "MP3 or MIDI"},
        {"song.mp3", "song.mp3: FLAC music has no player on Windows"},
        {"tune.wav", ""},
        {"id3.mp3", ""},
        {"frame.mp3", ""},
        {"tune.mid", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        // The output is named .scr for both targets, so one path is enough to clean up after
        // either run.
        const std::string args = "build -o " + Path("show.scr") + " --picture " + Path("map.bmp") +
                                 " --sound " + Path(c.sound);
        const auto before = Listing(dir_);
        const ToolRun run = Pack(args + windows);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            // The accepted saver is removed here so that the listing check below serves both
            // outcomes: a refused build must leave no file, an accepted one just this file.
            fs::remove(Path("show.scr"));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        EXPECT_EQ(Listing(dir_), before);
        // The Linux program plays them all.
        EXPECT_EQ(Pack(args).status, 0);
        // Removed again so that the next case starts from the directory as it was.
        fs::remove(Path("show.scr"));
    }

    // A Linux saver's OGG cannot move behind the Windows program either.
    ASSERT_EQ(Pack("build -o " + Path("show") + " --picture " + Path("map.bmp") + " --sound " +
                   Path("tune.wav") + " --sound " + Path("tune.ogg"))
                  .status,
              0);
    // Taken after the Linux saver is built, since that file has to survive the refused import.
    const auto before = Listing(dir_);
    const ToolRun run = Pack("import " + Path("show") + " -o " + Path("show.scr") + windows);
    EXPECT_EQ(run.status, 1);
    // Sounds are counted from 1 in the message: the WAV is sound 1 and passes, the OGG is sound 2.
    // The name comes from the saver's content, not from the command line.
    EXPECT_NE(run.err.find(Path("show") + ": sound 2 (tune.ogg): OGG music has no player on "
                                          "Windows"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Listing(dir_), before);
}

TEST_F(PackWindowsTest, TheWindowsProgramIsFoundWhereThePackageInstallsIt) {
    // tolvex-pack as installed: bin/tolvex-pack, and the Windows program in lib/tolvex/.
    fs::create_directories(Path("usr/bin"));
    // The tool is copied and run from the new place because it looks for the Windows program
    // relative to where it stands itself: from usr/bin to usr/lib/tolvex.
    fs::copy_file(std::string(TOLVEX_BIN_DIR) + "/tolvex-pack", Path("usr/bin/tolvex-pack"));
    const std::string installed = Path("usr/bin/tolvex-pack");
    // No --saver here, as naming a program would bypass the search under test.
    const std::string args =
        "build -o " + Path("show") + " --picture " + Path("map.bmp") + " --target windows";
    // This run comes before the Windows program is put in place, so the message must name the
    // exact path that was tried.
    const ToolRun missing = Run(installed, args);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no Windows saver program at " + Path("usr/lib/tolvex/tolvex.scr") +
                               " (the package installs it, make windows builds it"),
              std::string::npos)
        << missing.err;

    fs::create_directories(Path("usr/lib/tolvex"));
    Write("usr/lib/tolvex/tolvex.scr", WindowsStandIn(5000));
    // The same command now succeeds; the one change is the file at that path.
    const ToolRun found = Run(installed, args);
    ASSERT_EQ(found.status, 0) << found.err;
    // 5000 is the full length of the program written above, so the whole of it is compared.
    EXPECT_EQ(ReadFile(Path("show.scr")).substr(0, 5000),
              ReadFile(Path("usr/lib/tolvex/tolvex.scr")));
}

TEST_F(PackWindowsTest, OnlyTheSaverProgramOfTheTargetIsTaken) {
    // It begins like a Windows program but lacks the mark, which shows that the first two bytes
    // are not enough to be taken.
    Write("unmarked.exe", "MZ" + std::string(4000, 'x'));
    Write("win.exe", WindowsStandIn(3000));
    // The second case names no target and so asks for Linux. The last one fails on the target's
    // name, whatever the program is.
    const struct {
        std::string args, message;
    } cases[] = {
        {"--target windows --saver " + kLinuxProgram,
         "tolvex: the tolvex program for Linux, not for Windows (--target chooses)"},
        {"--saver " + Path("win.exe"),
         "win.exe: the tolvex program for Windows, not for Linux (--target chooses)"},
        {"--target windows --saver " + Path("unmarked.exe"),
         "unmarked.exe: not the tolvex saver program (--saver names "
         "build-windows/bin/tolvex.scr)"},
        {"--target macos --saver " + Path("win.exe"), "--target: macos not in {linux,windows}"},
    };
    for (const auto& c : cases) {
        const auto before = Listing(dir_);
        const ToolRun run =
            Pack("build -o " + Path("show") + " --picture " + Path("map.bmp") + " " + c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refusal must come before anything is written: neither "show" nor "show.scr" may be
        // left behind.
        EXPECT_EQ(Listing(dir_), before) << c.args;
    }
}

}  // namespace
