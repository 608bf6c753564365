#include <sys/stat.h>
#include <wordexp.h>

#include <vector>

#include "PackFixture.h"

namespace {

// A saver file, and a home of its own with swayidle's configuration in it.
class SwayidleTest : public PackToolTest {
  protected:
    void SetUp() override {
        PackToolTest::SetUp();
        ASSERT_EQ(Pack("build -o " + Path("summer") + " --picture " + Path("sunset.jpg")).status,
                  0);
        std::filesystem::create_directories(Path("home/.config/swayidle"));
    }
    ToolRun Run(const std::string& command) {
        return Pack(command,
                    "cd " + dir_.string() + " && HOME=" + Path("home") + " XDG_CONFIG_HOME= ");
    }
    std::string Config() { return ReadFile(Path("home/.config/swayidle/config")); }
    void SetConfig(const std::string& text) { Write("home/.config/swayidle/config", text); }
    // A copy of the saver under a name of its own, as a single-quoted shell word.
    std::string CopyAs(const std::string& name) {
        std::filesystem::copy_file(Path("summer"), Path(name));
        std::string quoted = "'";
        for (const char c : Path(name))
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
};

// The words a shell makes of `text`, without running anything; swayidle splits its lines so
// and `sh -c` then splits the command so.
std::vector<std::string> Words(const std::string& text) {
    wordexp_t found;
    if (wordexp(text.c_str(), &found, WRDE_NOCMD | WRDE_UNDEF) != 0) return {"<refused>"};
    std::vector<std::string> words(found.we_wordv, found.we_wordv + found.we_wordc);
    wordfree(&found);
    return words;
}

const std::string OtherLines =
    "# idle\n"
    "timeout 300 'swaylock -f'\n"
    "\n"
    "before-sleep \"swaylock -f\"   \n";

}  // namespace

TEST_F(SwayidleTest, AnEntryIsAddedOnceChangedInPlaceAndTakenOutLeavingTheRestAsItWas) {
    SetConfig(OtherLines);
    const ToolRun added = Run("register --swayidle summer");  // relative: the full path goes in
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    EXPECT_EQ(Config(), OtherLines + entry);

    EXPECT_EQ(Run("register --swayidle " + Path("summer")).status, 0);
    EXPECT_EQ(Config(), OtherLines + entry) << "registering twice changes nothing";

    SetConfig(entry + OtherLines);
    EXPECT_EQ(Run("register --swayidle --idle 30 summer").status, 0);
    EXPECT_EQ(Config(), "timeout 30 \"'" + Path("summer") + "' /s\"\n" + OtherLines)
        << "a new idle time replaces the entry where it stands";

    EXPECT_EQ(Run("unregister --swayidle ./summer").status, 0);
    EXPECT_EQ(Config(), OtherLines);
    const ToolRun again = Run("unregister --swayidle summer");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("is not in"), std::string::npos) << again.out;
    EXPECT_EQ(Config(), OtherLines);
}

TEST_F(SwayidleTest, TheFileAndItsFolderAreMadeWhenMissingAndAnUnendedLastLineIsEnded) {
    std::filesystem::remove_all(Path("home/.config"));
    ASSERT_EQ(Run("register --swayidle summer").status, 0);
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    EXPECT_EQ(Config(), entry);
    SetConfig("timeout 5 'true'");
    ASSERT_EQ(Run("register --swayidle summer").status, 0);
    EXPECT_EQ(Config(), "timeout 5 'true'\n" + entry);
}

// The path goes through two splits, swayidle's and the shell's: whatever it holds, it comes
// out of both as one word with every character as it was.
TEST_F(SwayidleTest, PathsWithBlanksQuotesDollarsAndBackslashesReachTheShellUnchanged) {
    struct Case {
        std::string name;
        std::string command;  // as the file holds it, after "timeout 600 "
    };
    const std::string d = dir_.string();
    const std::vector<Case> cases = {
        {"my saver", "\"'" + d + "/my saver' /s\""},
        {"it's", "\"'" + d + "/it'\\\\''s' /s\""},
        {"cost$HOME", "\"'" + d + "/cost\\$HOME' /s\""},
        {"back\\slash", "\"'" + d + "/back\\\\slash' /s\""},
        {"tick`id`\"q\"", "\"'" + d + "/tick\\`id\\`\\\"q\\\"' /s\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfig("");
        const ToolRun run = Run("register --swayidle " + CopyAs(c.name));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string line = Config();
        EXPECT_EQ(line, "timeout 600 " + c.command + "\n");
        const std::vector<std::string> event = Words(line.substr(0, line.find('\n')));
        ASSERT_EQ(event.size(), 3u);
        EXPECT_EQ(event[0], "timeout");
        EXPECT_EQ(Words(event[2]), (std::vector<std::string>{Path(c.name), "/s"}));
    }
}

TEST_F(SwayidleTest, WhatCannotBeWrittenSafelyIsRefusedWithAMessageAndNothingChanges) {
    SetConfig(OtherLines);
    const ToolRun newline = Run("register --swayidle " + CopyAs("two\nlines"));
    EXPECT_EQ(newline.status, 1);
    EXPECT_NE(newline.err.find("line break"), std::string::npos) << newline.err;
    EXPECT_EQ(Config(), OtherLines);

    const ToolRun idle = Run("register --swayidle --idle 0 summer");
    EXPECT_NE(idle.status, 0);
    EXPECT_EQ(Config(), OtherLines);

    ::chmod(Path("home/.config/swayidle/config").c_str(), 0444);
    const ToolRun readOnly = Run("register --swayidle summer");
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_NE(readOnly.err.find("read-only"), std::string::npos) << readOnly.err;
    EXPECT_EQ(Config(), OtherLines);
    struct stat st {};
    ::stat(Path("home/.config/swayidle/config").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    std::filesystem::remove(Path("home/.config/swayidle/config"));
    ASSERT_EQ(::mkfifo(Path("home/.config/swayidle/config").c_str(), 0600), 0);
    const ToolRun fifo = Run("register --swayidle summer");
    EXPECT_EQ(fifo.status, 1) << "a FIFO is refused without blocking";
}

TEST_F(SwayidleTest, TheFileKeepsItsMode) {
    SetConfig(OtherLines);
    ::chmod(Path("home/.config/swayidle/config").c_str(), 0600);
    ASSERT_EQ(Run("register --swayidle summer").status, 0);
    struct stat st {};
    ::stat(Path("home/.config/swayidle/config").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
