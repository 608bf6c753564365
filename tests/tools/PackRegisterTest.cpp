#include <sys/stat.h>
#include <sys/types.h>

#include "PackFixture.h"

namespace fs = std::filesystem;

namespace {

// The list of the daemon's own settings the fixture gives, as register writes it into a new
// list, without its last line end.
const std::string DaemonList = "programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\tpipes --root\t\\n";

// `text` as one word for sh.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A saver file named summer with the title Summer, a home of its own for the settings, and a
// daemon's own list of two programs to start from.
class RegisterTest : public PackToolTest {
  protected:
    void SetUp() override {
        PackToolTest::SetUp();
        ASSERT_EQ(Pack("build -o " + Path("summer") + " --picture " + Path("sunset.jpg") +
                       " --set Title=Summer")
                      .status,
                  0);
        fs::create_directories(Path("home"));
        Write("app-defaults",
              "*fade:\tTrue\n*programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\tpipes --root\t\\n\n"
              "\n*hacks.maze.name: Maze\n");
        entry = "  \"Tolvex: Summer\" " + Path("summer") + " -root \\n";
    }
    ToolRun Run(const std::string& command, const std::string& file) {
        return Pack(command + " " + Quoted(file),
                    "cd " + dir_.string() + " && HOME=" + Path("home") +
                        " TOLVEX_XSCREENSAVER_DEFAULTS=" + Path("app-defaults") + " ");
    }
    std::string Settings() { return ReadFile(Path("home/.xscreensaver")); }
    void SetSettings(const std::string& text) { Write("home/.xscreensaver", text); }
    // A copy of the saver at `name` (below the test's folder), folders made.
    void CopySaver(const std::string& name) {
        fs::create_directories(fs::path(Path(name)).parent_path());
        fs::copy_file(Path("summer"), Path(name));
    }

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
    // -select counts from 1, disabled entries and visuals included.
    EXPECT_NE(added.out.find("xscreensaver-command -select 4`"), std::string::npos) << added.out;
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

    const ToolRun twice = Run("register", Path("summer"));
    EXPECT_EQ(twice.status, 0);
    EXPECT_NE(twice.out.find("already"), std::string::npos) << twice.out;
    EXPECT_NE(twice.out.find("-select 4`"), std::string::npos) << twice.out;
    EXPECT_EQ(Settings(), expected) << "registering twice changes nothing";

    ASSERT_EQ(Run("unregister", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), DaemonWritten);
    const ToolRun again = Run("unregister", Path("summer"));
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("not listed"), std::string::npos) << again.out;
    EXPECT_EQ(Settings(), DaemonWritten);
}

// Each list as a person, the daemon or an older tool left it: register adds one entry and
// unregister gives back the same bytes; where the saver is listed already (in any spelling,
// across lines, beside others), register adds nothing and unregister takes out that entry
// and nothing else.
TEST_F(RegisterTest, EveryShapeOfListKeepsItsOtherEntriesAndGetsBackItsBytes) {
    const std::string me = Path("summer");
    fs::create_directory_symlink(dir_, Path("link"));
    const struct {
        const char* what;
        std::string settings;
        std::string registered;  // empty: listed already, register leaves it
        std::string unregistered;
    } cases[] = {
        {"a list on one line", "lock:\tFalse\nprograms:\tmaze -root\nmode:\trandom\n",
         "lock:\tFalse\nprograms:\tmaze -root \\n\\\n" + entry.substr(0, entry.size() - 3) +
             "\nmode:\trandom\n",
         ""},
        {"a last entry that ends with \\n", "programs:\t\\\n  maze -root \\n\nlock: False\n",
         "programs:\t\\\n  maze -root \\n\\\n" + entry + "\nlock: False\n", ""},
        {"an empty list", "programs:\nlock: False\n",
         "programs:\\\n" + entry.substr(0, entry.size() - 3) + "\nlock: False\n", ""},
        {"CRLF line ends", "lock:\tFalse\r\nprograms:\t\\\r\n  maze -root \\n\\\r\n\r\nfade: 1\r\n",
         "lock:\tFalse\r\nprograms:\t\\\r\n  maze -root \\n\\\r\n" + entry +
             "\\\r\n\r\nfade: 1\r\n",
         ""},
        {"bare CR line ends", "lock:\tFalse\rprograms:\t\\\r  maze -root \\n\\\r\rfade: 1\r",
         "lock:\tFalse\rprograms:\t\\\r  maze -root \\n\\\r" + entry + "\\\n\rfade: 1\r", ""},
        {"a file ending in a bare CR, no list", "lock:\tFalse\r",
         "lock:\tFalse\r\n" + DaemonList + "\\\n" + entry + "\n",
         "lock:\tFalse\r\n" + DaemonList + "\n"},
        {"a programs: in a comment and in a continued line",
         "! programs: no\nother: a \\\nprograms: no\n",
         "! programs: no\nother: a \\\nprograms: no\n" + DaemonList + "\\\n" + entry + "\n",
         "! programs: no\nother: a \\\nprograms: no\n" + DaemonList + "\n"},
        {"the entry split over two lines",
         "programs:\t\\\n  \"Old\" \\\n  " + me + " -root \\n\\\n  maze -root \\n\\\n\n", "",
         "programs:\t\\\n  maze -root \\n\\\n\n"},
        {"the entry sharing a line",
         "programs:\t\\\n  maze -root \\n \"Old\" " + me + " -root \\n xmatrix -root \\n\\\n\n", "",
         "programs:\t\\\n  maze -root \\n xmatrix -root \\n\\\n\n"},
        {"the entry on the programs: line",
         "programs: \"Old\" " + me + " -root \\n\\\n  maze -root \\n\\\n\n", "",
         "programs: \\\n  maze -root \\n\\\n\n"},
        {"the entry last, sharing the line", "programs: maze -root \\n " + me + " -root\n", "",
         "programs: maze -root\n"},
        {"the entry as ./x from home", "programs:\t\\\n  ./../summer -root \\n\\\n\n", "",
         "programs:\t\\\n\n"},
        {"the entry as //x", "programs:\t\\\n  /" + me + " -root \\n\\\n\n", "",
         "programs:\t\\\n\n"},
        {"the entry through a linked folder",
         "programs:\t\\\n  " + Path("link/summer") + " -root \\n\\\n\n", "", "programs:\t\\\n\n"},
        {"the entry quoted for sh, disabled",
         "programs:\t\\\n-  \"Old\" '" + me + "' -root \\n\\\n\n", "", "programs:\t\\\n\n"},
        {"the entry twice",
         "programs:\t\\\n  " + me + " -root \\n\\\n  maze -root \\n\\\n  " + me + " -root\n", "",
         "programs:\t\\\n  maze -root\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetSettings(c.settings);
        ASSERT_EQ(Run("register", me).status, 0);
        if (c.registered.empty()) {
            EXPECT_EQ(Settings(), c.settings);
            ASSERT_EQ(Run("unregister", Path("link/summer")).status, 0);
            EXPECT_EQ(Settings(), c.unregistered);
        } else {
            EXPECT_EQ(Settings(), c.registered);
            ASSERT_EQ(Run("unregister", me).status, 0);
            EXPECT_EQ(Settings(), c.unregistered.empty() ? c.settings : c.unregistered);
        }
    }
}

// The path is quoted as sh needs it, the title is only ever a name: no line it holds reaches
// the settings, and nothing in it ends the name or the entry early.
TEST_F(RegisterTest, PathsAndTitlesAreWrittenAsDataNeverAsSyntax) {
    const std::string odd = "My Sav'ers $x \\b \"q\"/beach saver";
    CopySaver(odd);
    Write("title", "Hi\"\n\\lock:\tFalse\r\\n");
    ASSERT_EQ(Pack("build -o " + Path("hostile") + " --picture " + Path("sunset.jpg") +
                   " --set \"Title=$(cat " + Path("title") + ")\"")
                  .status,
              0);
    const std::string list = "programs:\t\\\n  maze -root \\n\\\n\n";
    const struct {
        std::string file;
        std::string line;  // as written in the settings
    } cases[] = {
        {odd, "  \"Tolvex: Summer\" '" + dir_.string() +
                  "/My Sav'\"'\"'ers $x \\\\b \"q\"/beach saver' -root \\n\\\n"},
        {"hostile",
         "  \"Tolvex: Hi' \\\\lock: False \\\\n\" " + Path("hostile") + " -root \\n\\\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetSettings(list);
        ASSERT_EQ(Run("register", Path(c.file)).status, 0);
        EXPECT_EQ(Settings(), "programs:\t\\\n  maze -root \\n\\\n" + c.line + "\n");
        const ToolRun twice = Run("register", Path(c.file));
        EXPECT_NE(twice.out.find("already"), std::string::npos) << twice.out;
        ASSERT_EQ(Run("unregister", Path(c.file)).status, 0);
        EXPECT_EQ(Settings(), list);
    }
}

TEST_F(RegisterTest, WithoutAFileTheDaemonsOwnListIsKept) {
    const ToolRun run = Run("register", Path("summer"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Settings(), DaemonList + "\\\n" + entry + "\n");
    EXPECT_NE(run.out.find("xscreensaver-command -select 3`"), std::string::npos) << run.out;
    EXPECT_EQ(fs::status(Path("home/.xscreensaver")).permissions() & fs::perms::all,
              fs::perms(0644));

    // A daemon without a list of its own: the new list holds the saver alone.
    fs::remove(Path("home/.xscreensaver"));
    Write("app-defaults", "*fade:\tTrue\n");
    ASSERT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_EQ(Settings(), "programs:\t\\\n" + entry + "\\\n\n");
}

// What must not be replaced is refused with a message and stays as it was; a link is read
// but replaced by a file of the same mode, its target left as it was.
TEST_F(RegisterTest, SettingsItMayNotWriteAreRefusedAndLinksReplacedAndModesKept) {
    const std::string list = "programs:\t\\\n  maze -root \\n\\\n\n";
    Write("elsewhere", list);
    fs::permissions(Path("elsewhere"), fs::perms(0600));
    fs::create_symlink(Path("elsewhere"), Path("home/.xscreensaver"));
    ASSERT_EQ(Run("register", Path("summer")).status, 0);
    EXPECT_FALSE(fs::is_symlink(Path("home/.xscreensaver")));
    EXPECT_EQ(Settings(), "programs:\t\\\n  maze -root \\n\\\n" + entry + "\\\n\n");
    EXPECT_EQ(fs::status(Path("home/.xscreensaver")).permissions() & fs::perms::all,
              fs::perms(0600));
    EXPECT_EQ(ReadFile(Path("elsewhere")), list);
    fs::remove(Path("home/.xscreensaver"));

    // Register meets a list without the saver, unregister one with it: both would write.
    const std::string listed = "programs:\t\\\n" + entry + "\\\n  maze -root \\n\\\n\n";
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    } cases[] = {
        {"read-only",
         [&](const std::string& text) {
             SetSettings(text);
             fs::permissions(Path("home/.xscreensaver"), fs::perms(0444));
         },
         "read-only"},
        {"in a read-only folder",
         [&](const std::string& text) {
             SetSettings(text);
             fs::permissions(Path("home"), fs::perms(0555));
         },
         "not writable"},
        {"a FIFO",
         [&](const std::string&) {
             ASSERT_EQ(::mkfifo(Path("home/.xscreensaver").c_str(), 0644), 0);
         },
         "not a regular file"},
        {"a link to /dev/zero",
         [&](const std::string&) { fs::create_symlink("/dev/zero", Path("home/.xscreensaver")); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        for (const auto& [command, text] :
             {std::pair<std::string, std::string>{"register", list}, {"unregister", listed}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + command);
            c.make(text);
            const ToolRun run =
                Pack(command + " " + Path("summer"), "HOME=" + Path("home") + " timeout 10 ");
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            fs::permissions(Path("home"), fs::perms(0755));
            if (fs::is_regular_file(fs::symlink_status(Path("home/.xscreensaver")))) {
                EXPECT_EQ(Settings(), text);
            }
            fs::remove(Path("home/.xscreensaver"));
        }
    }
}

TEST_F(RegisterTest, WhatCannotBeRegisteredFailsClearlyAndTouchesNothing) {
    SetSettings(DaemonWritten);
    Write("notes.txt", "not a saver");
    fs::permissions(Path("notes.txt"), fs::perms::owner_all);
    CopySaver("line\nbreak/summer");
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {Path("notes.txt"), "not a saver file"},
        {Path("missing"), "not a program that can run"},
        {Path("sunset.jpg"), "not a program that can run"},
        {Path("line\nbreak/summer"), "line break"},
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
