#include "PackFixture.h"

namespace {

// A saver file named summer with the title Summer, and a home of its own for the settings.
class RegisterTest : public PackToolTest {
  protected:
    void SetUp() override {
        PackToolTest::SetUp();
        ASSERT_EQ(Pack("build -o " + Path("summer") + " --picture " + Path("sunset.jpg") +
                       " --set Title=Summer")
                      .status,
                  0);
        std::filesystem::create_directories(Path("home"));
        entry = "  \"Tolvex: Summer\" " + Path("summer") + " -root \\n";
    }
    ToolRun Run(const std::string& command, const std::string& file) {
        return Pack(command + " " + file, "cd " + dir_.string() + " && HOME=" + Path("home") + " ");
    }
    std::string Settings() { return ReadFile(Path("home/.xscreensaver")); }
    void SetSettings(const std::string& text) { Write("home/.xscreensaver", text); }

    std::string entry;  // the line register writes, without its line end
};

// As the daemon writes it: entries padded with tabs, continued lines, a disabled entry, a
// visual, a blank last line, and lines before and after.
const std::string DaemonWritten =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "-\t\t\t\txmatrix -root\t\t\t\t    \\n\\\n"
    "\n"
    "pointerPollTime:\t0:00:05\n"
    "! a comment\n";

}  // namespace

TEST_F(RegisterTest, AnEntryGoesAtTheEndOfTheListAndComesOutAgainLeavingTheRestAsItWas) {
    SetSettings(DaemonWritten);
    const ToolRun added = Run("register", "summer");  // relative: the list gets the full path
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string expected =
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:10:00\n"
        "programs:\t\t\t\t\t\t\t\t      \\\n"
        "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
        "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
        "-\t\t\t\txmatrix -root\t\t\t\t    \\n\\\n" +
        entry + "\\\n" +
        "\n"
        "pointerPollTime:\t0:00:05\n"
        "! a comment\n";
    EXPECT_EQ(Settings(), expected);

    EXPECT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), expected) << "registering twice changes nothing";

    ASSERT_EQ(Run("unregister", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), DaemonWritten);
    const ToolRun again = Run("unregister", Path("summer"));
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("not listed"), std::string::npos) << again.out;
    EXPECT_EQ(Settings(), DaemonWritten);
}

TEST_F(RegisterTest, AListOnOneLineIsContinuedAndRestoredAfterwards) {
    const std::string oneLine = "lock:\tFalse\nprograms:\tmaze -root\nmode:\trandom\n";
    SetSettings(oneLine);
    ASSERT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(),
              "lock:\tFalse\nprograms:\tmaze -root \\n\\\n" + entry + "\nmode:\trandom\n");
    ASSERT_EQ(Run("unregister", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), oneLine);
}

TEST_F(RegisterTest, WithoutAListOrAFileOneIsMade) {
    ASSERT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), "programs:\t\\\n" + entry + "\\\n\n");

    SetSettings("lock:\tFalse");  // no line end at the end
    ASSERT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), "lock:\tFalse\nprograms:\t\\\n" + entry + "\\\n\n");
    ASSERT_EQ(Run("unregister", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), "lock:\tFalse\nprograms:\t\\\n\n");
}

TEST_F(RegisterTest, ADisabledEntryCountsAsListedAndGoesOnUnregister) {
    const std::string disabled = "programs:\t\\\n  maze -root \\n\\\n-  \"Old name\" " +
                                 Path("summer") + " -root \\n\\\n\nlock:\tFalse\n";
    SetSettings(disabled);
    EXPECT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), disabled);
    ASSERT_EQ(Run("unregister", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), "programs:\t\\\n  maze -root \\n\\\n\nlock:\tFalse\n");
}

TEST_F(RegisterTest, WhatCannotBeRegisteredFailsClearlyAndTouchesNothing) {
    SetSettings(DaemonWritten);
    Write("notes.txt", "not a saver");
    std::filesystem::permissions(Path("notes.txt"), std::filesystem::perms::owner_all);
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {Path("notes.txt"), "not a saver file"},
        {Path("missing"), "not a program that can run"},
        {Path("sunset.jpg"), "not a program that can run"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run("register", c.file);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const ToolRun homeless = Pack("register " + Path("summer"), "env -u HOME ");
    EXPECT_EQ(homeless.status, 1);
    EXPECT_NE(homeless.err.find("HOME is not set"), std::string::npos) << homeless.err;
    EXPECT_EQ(Settings(), DaemonWritten);
}
