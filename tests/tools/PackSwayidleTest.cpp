/*
 * Runs the pack tool's `register --swayidle` and `unregister --swayidle` through a shell and
 * compares the configuration they leave with text spelled out here. The fixture builds one saver,
 * `summer`, and points HOME, XDG_CONFIG_HOME and the system's file into the test's folder, so the
 * configuration of the person running the tests stays out of it. A test typically writes a
 * starting file, runs the tool and reads the file back. Quoting is checked by splitting the
 * written line twice, and where swayidle is installed the last test also asks it which file it
 * loads.
 */
#include <sys/stat.h>
#include <wordexp.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "PackFixture.h"

namespace {

// A saver file, and a home of its own with swayidle's configuration in it.
class SwayidleTest : public PackToolTest {
  protected:
    void SetUp() override {
        // The base class's set-up runs first, since the build below already uses the test's folder
        // and `sunset.jpg`, which this class does not make.
        PackToolTest::SetUp();
        // A fatal failure here keeps GoogleTest from running the test body, so no test goes on
        // without a saver.
        ASSERT_EQ(Pack("build -o " + Path("summer") + " --picture " + Path("sunset.jpg")).status,
                  0);
        // Only the folder is made. A test that wants a starting configuration writes it with
        // SetConfig.
        std::filesystem::create_directories(Path("home/.config/swayidle"));
    }
    // XDG_CONFIG_HOME as given (empty by default), unset for nothing; the system's file is one
    // of the test's own.
    ToolRun Run(const std::string& command, std::optional<std::string> configHome = "") {
        // `cd` lets a test name the saver as plain `summer`. The variable is unset first because
        // Environment adds nothing for an absent value, and one inherited from the caller would
        // then reach the tool. The trailing blank parts the assignments from the command that
        // follows them.
        return Pack(command, "cd " + dir_.string() + " && unset XDG_CONFIG_HOME && " +
                                 Environment(configHome) + " ");
    }
    std::string Environment(const std::optional<std::string>& configHome) const {
        // No value leaves XDG_CONFIG_HOME out, while an empty string yields `XDG_CONFIG_HOME=`,
        // set but empty; the last test relies on the difference. The paths go in unquoted, so the
        // test's folder must have a name the shell takes as one word.
        return "HOME=" + Path("home") +
               " TOLVEX_SWAYIDLE_SYSTEM_CONFIG=" + Path("etc/swayidle/config") +
               (configHome ? " XDG_CONFIG_HOME=" + *configHome : std::string());
    }
    // What swayidle itself says as it reads its configuration in that environment (it stops
    // at once, finding no compositor); nothing when it is not installed.
    std::optional<std::string> SwayidleLog(const std::optional<std::string>& configHome) {
        if (std::system("command -v swayidle >/dev/null") != 0) return std::nullopt;
        std::filesystem::create_directories(Path("run"));
        // `env -i` drops the caller's environment, so a real compositor or configuration cannot be
        // picked up; PATH is expanded by the shell beforehand and handed on. `2>&1` is needed
        // because popen collects standard output only.
        const std::string command = "env -i PATH=\"$PATH\" " + Environment(configHome) +
                                    " XDG_RUNTIME_DIR=" + Path("run") +
                                    " WAYLAND_DISPLAY=tolvex-none swayidle -d 2>&1";
        std::string log;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        // A read may return less than a full buffer, so just the `n` bytes received are appended;
        // 0 ends the loop once swayidle has closed its output.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            log.append(buffer, n);
        ::pclose(pipe);
        return log;
    }
    // Looks in `~/.config` only. Tests that expect the entry in another file read that file
    // themselves.
    std::string Config() { return ReadFile(Path("home/.config/swayidle/config")); }
    void SetConfig(const std::string& text) { Write("home/.config/swayidle/config", text); }
    // A copy of the saver under a name of its own, as a single-quoted shell word.
    std::string CopyAs(const std::string& name) {
        // copy_file throws when the target exists, so a name can be used once per test.
        std::filesystem::copy_file(Path("summer"), Path(name));
        // A single quote cannot stand inside single quotes, so it becomes `'\''`: close, an
        // escaped quote, open again. `it's` turns into `'it'\''s'`.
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
    // With these flags a command substitution or an undefined variable is an error instead of
    // being carried out. A path whose backquotes were left unescaped thus comes back as the one
    // word `<refused>`, which matches no expected list.
    if (wordexp(text.c_str(), &found, WRDE_NOCMD | WRDE_UNDEF) != 0) return {"<refused>"};
    // The words are copied out before wordfree releases the memory they lie in.
    std::vector<std::string> words(found.we_wordv, found.we_wordv + found.we_wordc);
    wordfree(&found);
    return words;
}

// A comment, an empty line, both kinds of quotes and blanks at a line's end: details that a tool
// which parsed and rewrote the whole file could easily lose. The text ends in a line break, so
// tests can put an entry straight after it.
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
    // The double quotes are for swayidle's split, which leaves `'<path>' /s` as the third word;
    // the single quotes are for the shell that runs it. 600 is the idle time when `--idle` is not
    // given.
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    EXPECT_EQ(Config(), OtherLines + entry);

    // The full path has to be recognised as the same saver that was registered by its relative
    // name.
    EXPECT_EQ(Run("register --swayidle " + Path("summer")).status, 0);
    EXPECT_EQ(Config(), OtherLines + entry) << "registering twice changes nothing";

    // The entry goes to the top this time, so that replacing it in place can be told from removing
    // it and appending a new one.
    SetConfig(entry + OtherLines);
    EXPECT_EQ(Run("register --swayidle --idle 30 summer").status, 0);
    EXPECT_EQ(Config(), "timeout 30 \"'" + Path("summer") + "' /s\"\n" + OtherLines)
        << "a new idle time replaces the entry where it stands";

    // A third spelling of the same path. The entry now says 30 seconds, so finding it must not
    // depend on the idle time.
    EXPECT_EQ(Run("unregister --swayidle ./summer").status, 0);
    EXPECT_EQ(Config(), OtherLines);
    // Removing what is not there counts as success, and a message tells the user so.
    const ToolRun again = Run("unregister --swayidle summer");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("is not in"), std::string::npos) << again.out;
    EXPECT_EQ(Config(), OtherLines);
}

// One saver of ours starts on idle: registering another takes its line's place and says so;
// lines of programs that hold no slideshow stay, however much they look like ours.
TEST_F(SwayidleTest, ANewSaverTakesThePlaceOfTheOneSwayidleStarted) {
    // Only the file is wanted here; the quoted word CopyAs returns is for command lines.
    CopyAs("winter");
    CopyAs("it's autumn");
    // An executable with the same form of entry but no saver content: the tool has to tell by the
    // file, not by the line.
    Write("plain", "#!/bin/sh\n");
    ::chmod(Path("plain").c_str(), 0755);
    // Builds the line as the tool should write it. A single quote becomes `'\\''`, because the
    // double quotes around the command turn `\\` into one backslash in the first split, which
    // leaves the shell its usual `'\''`.
    const auto entry = [&](const std::string& name, int seconds = 600) {
        std::string quoted;  // as the shell and then swayidle's split want it
        for (const char c : Path(name))
            quoted += c == '\'' ? std::string("'\\\\''") : std::string(1, c);
        return "timeout " + std::to_string(seconds) + " \"'" + quoted + "' /s\"\n";
    };
    struct Case {
        std::string name;
        std::string before;
        std::string after;     // once winter is registered
        std::string replaced;  // what the message names in its place, or nothing
    };
    // A new line gets the default 600 seconds and does not inherit the time of the one it
    // replaces: `summer` at 30 becomes `winter` at 600. With two lines of ours, the first gives
    // the place and the second disappears. Where nothing is replaced, the entry goes to the end.
    const std::vector<Case> cases = {
        {"another saver's line", OtherLines + entry("summer", 30) + "# end\n",
         OtherLines + entry("winter") + "# end\n", Path("summer")},
        {"a saver whose name the shell has to quote", entry("it's autumn") + OtherLines,
         entry("winter") + OtherLines, Path("it's autumn")},
        {"two lines of ours become one, in the first's place",
         entry("summer") + OtherLines + entry("winter", 5), entry("winter") + OtherLines,
         Path("summer")},
        {"a program with no slideshow", entry("plain") + OtherLines,
         entry("plain") + OtherLines + entry("winter"), ""},
        {"a saver that is gone", entry("gone") + OtherLines,
         entry("gone") + OtherLines + entry("winter"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfig(c.before);
        const ToolRun run = Run("register --swayidle winter");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Config(), c.after);
        const std::size_t said = run.out.find("in place of ");
        // An empty `replaced` demands that the message claims no replacement at all.
        if (c.replaced.empty())
            EXPECT_EQ(said, std::string::npos) << run.out;
        else
            EXPECT_NE(run.out.find("in place of " + c.replaced), std::string::npos) << run.out;
    }
}

TEST_F(SwayidleTest, TheFileAndItsFolderAreMadeWhenMissingAndAnUnendedLastLineIsEnded) {
    std::filesystem::remove_all(Path("home/.config"));
    // The variable is unset rather than empty because that decides the place when no file exists:
    // unset gives `~/.config/swayidle/config`, empty gives `~/.swayidle/config`, as the table in
    // the last test shows.
    ASSERT_EQ(Run("register --swayidle summer", std::nullopt).status, 0);
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    EXPECT_EQ(Config(), entry);
    // Without a line break of its own, this line would run into the appended entry and spoil both.
    SetConfig("timeout 5 'true'");
    ASSERT_EQ(Run("register --swayidle summer", std::nullopt).status, 0);
    EXPECT_EQ(Config(), "timeout 5 'true'\n" + entry);
}

// The path goes through two splits, swayidle's and the shell's: whatever it holds, it comes
// out of both as one word with every character as it was.
TEST_F(SwayidleTest, PathsWithBlanksQuotesDollarsAndBackslashesReachTheShellUnchanged) {
    struct Case {
        std::string name;
        std::string command;  // as the file holds it, after "timeout 600 "
    };
    // Inside double quotes `$`, the backquote, `"` and `\` keep a special meaning, so each is
    // written with a backslash. `cost\$HOME` leaves the first split as `cost$HOME`, still in
    // single quotes, where the shell no longer touches the dollar.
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
        // Starting empty makes the new entry the whole file, so it can be compared as one line.
        SetConfig("");
        const ToolRun run = Run("register --swayidle " + CopyAs(c.name));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string line = Config();
        EXPECT_EQ(line, "timeout 600 " + c.command + "\n");
        // The line break is cut off because wordexp rejects an unquoted one.
        const std::vector<std::string> event = Words(line.substr(0, line.find('\n')));
        ASSERT_EQ(event.size(), 3u);
        EXPECT_EQ(event[0], "timeout");
        // The second split, as `sh -c` would do it: the command word must come apart into the
        // untouched path and `/s`.
        EXPECT_EQ(Words(event[2]), (std::vector<std::string>{Path(c.name), "/s"}));
    }
}

TEST_F(SwayidleTest, WhatCannotBeWrittenSafelyIsRefusedWithAMessageAndNothingChanges) {
    SetConfig(OtherLines);
    // The configuration is read line by line, so a path holding a line break could not stay within
    // one entry.
    const ToolRun newline = Run("register --swayidle " + CopyAs("two\nlines"));
    EXPECT_EQ(newline.status, 1);
    EXPECT_NE(newline.err.find("line break"), std::string::npos) << newline.err;
    EXPECT_EQ(Config(), OtherLines);

    const ToolRun idle = Run("register --swayidle --idle 0 summer");
    EXPECT_NE(idle.status, 0);
    EXPECT_EQ(Config(), OtherLines);

    ::chmod(Path("home/.config/swayidle/config").c_str(), 0444);
    // Replacing the file by a new one needs permission on the folder only and would get past this
    // mode, so refusing must be a decision of the tool. Text and mode are both checked afterwards.
    const ToolRun readOnly = Run("register --swayidle summer");
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_NE(readOnly.err.find("read-only"), std::string::npos) << readOnly.err;
    EXPECT_EQ(Config(), OtherLines);
    // Zeroed, so that a failed stat yields mode 0 and fails the comparison below.
    struct stat st {};
    ::stat(Path("home/.config/swayidle/config").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    std::filesystem::remove(Path("home/.config/swayidle/config"));
    // Opening a FIFO for reading normally waits for a writer, and there is none here; a tool that
    // simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(Path("home/.config/swayidle/config").c_str(), 0600), 0);
    const ToolRun fifo = Run("register --swayidle summer");
    EXPECT_EQ(fifo.status, 1) << "a FIFO is refused without blocking";
}

TEST_F(SwayidleTest, TheFileKeepsItsMode) {
    SetConfig(OtherLines);
    ::chmod(Path("home/.config/swayidle/config").c_str(), 0600);
    // Writing through a new file would bring the default mode, often 0644, unless the old mode is
    // carried over.
    ASSERT_EQ(Run("register --swayidle summer").status, 0);
    struct stat st {};
    ::stat(Path("home/.config/swayidle/config").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// swayidle reads the first of its files that exists: register and unregister edit that one,
// keeping the screen lock's lines, and make the user's own from the system's.
TEST_F(SwayidleTest, TheFileSwayidleReadsIsTheOneEditedInItsOrder) {
    const std::string lock = OtherLines;
    // In the rows below `lock` marks the file that should be chosen and `other` one that should be
    // passed over, so editing the wrong file shows in its text.
    const std::string other = "timeout 60 'true'\n";
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    struct Case {
        const char* what;
        std::optional<std::string> configHome;                   // nothing: unset
        std::vector<std::pair<std::string, std::string>> files;  // below the test's folder
        std::string edited;   // the file that holds the entry afterwards
        // False for the row where the tool deliberately takes an empty XDG_CONFIG_HOME as unset;
        // there swayidle's log is not consulted.
        bool swayidleAgrees;  // swayidle itself, in the same environment, loads `edited`
        const char* told = "";
    };
    const std::string xdg = Path("xdg");
    const Case cases[] = {
        {"~/.swayidle/config",
         std::nullopt,
         {{"home/.swayidle/config", lock}},
         "home/.swayidle/config",
         true},
        {"~/.swayidle/config, XDG_CONFIG_HOME empty",
         "",
         {{"home/.swayidle/config", lock}},
         "home/.swayidle/config",
         true},
        {"~/.config before ~/.swayidle",
         std::nullopt,
         {{"home/.config/swayidle/config", lock}, {"home/.swayidle/config", other}},
         "home/.config/swayidle/config",
         true},
        {"an empty XDG_CONFIG_HOME taken as unset",
         "",
         {{"home/.config/swayidle/config", lock}, {"home/.swayidle/config", other}},
         "home/.config/swayidle/config",
         false},
        {"XDG_CONFIG_HOME before ~/.config",
         xdg,
         {{"xdg/swayidle/config", lock}, {"home/.config/swayidle/config", other}},
         "xdg/swayidle/config",
         true},
        {"XDG_CONFIG_HOME set: ~/.config is not looked at",
         xdg,
         {{"home/.config/swayidle/config", other}, {"home/.swayidle/config", lock}},
         "home/.swayidle/config",
         true},
        {"the system's only",
         std::nullopt,
         {{"etc/swayidle/config", lock}},
         "home/.config/swayidle/config",
         true,
         "made as a copy of the system's"},
        {"the system's only, XDG_CONFIG_HOME set",
         xdg,
         {{"etc/swayidle/config", lock}},
         "xdg/swayidle/config",
         true,
         "made as a copy of the system's"},
        {"~/.swayidle before the system's",
         std::nullopt,
         {{"home/.swayidle/config", lock}, {"etc/swayidle/config", other}},
         "home/.swayidle/config",
         true},
        {"none", std::nullopt, {}, "home/.config/swayidle/config", true},
        {"none, XDG_CONFIG_HOME set", xdg, {}, "xdg/swayidle/config", true},
        {"none, XDG_CONFIG_HOME empty", "", {}, "home/.swayidle/config", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a bare tree. The saver lies directly in the test's folder and so
        // outlives this.
        for (const char* folder : {"home", "xdg", "etc"}) std::filesystem::remove_all(Path(folder));
        std::filesystem::create_directories(Path("home"));
        for (const auto& [name, text] : c.files) {
            std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
            Write(name, text);
        }
        const ToolRun added = Run("register --swayidle summer", c.configHome);
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_NE(added.out.find(Path(c.edited)), std::string::npos) << added.out;
        EXPECT_NE(added.out.find(c.told), std::string::npos) << added.out;
        // Holds for the system's file too: the user's new file must begin with a full copy of it,
        // since swayidle stops at the first file it finds and would otherwise lose the lock.
        EXPECT_EQ(ReadFile(Path(c.edited)), (c.files.empty() ? "" : lock) + entry);
        // Every other file stays as it was, and no other is made.
        std::set<std::string> expected = {c.edited};
        for (const auto& [name, text] : c.files) {
            expected.insert(name);
            if (name != c.edited) {
                EXPECT_EQ(ReadFile(Path(name)), text) << name;
            }
        }
        std::set<std::string> found;
        for (const char* folder : {"home", "xdg", "etc"}) {
            // `xdg` and `etc` exist only in rows that use them, and the iterator throws on a
            // missing folder.
            if (!std::filesystem::exists(Path(folder))) continue;
            for (const auto& e : std::filesystem::recursive_directory_iterator(Path(folder)))
                if (!e.is_directory()) found.insert(std::filesystem::relative(e.path(), dir_));
        }
        EXPECT_EQ(found, expected);
        // The lock stays loaded beside the saver.
        const auto log = c.swayidleAgrees ? SwayidleLog(c.configHome) : std::nullopt;
        if (log) {
            EXPECT_NE(log->find("Loaded config at " + Path(c.edited) + "\n"), std::string::npos)
                << *log;
            // swayidle reports the command after its own split: the double quotes are gone, the
            // single ones remain for the shell.
            EXPECT_NE(log->find("Command: '" + Path("summer") + "' /s"), std::string::npos);
            if (!c.files.empty()) {
                EXPECT_NE(log->find("Setup sleep lock: swaylock -f"), std::string::npos) << *log;
            }
        }

        const ToolRun removed = Run("unregister --swayidle summer", c.configHome);
        ASSERT_EQ(removed.status, 0) << removed.err;
        // Only the entry goes. A copy made from the system's file stays, lock lines included.
        EXPECT_EQ(ReadFile(Path(c.edited)), c.files.empty() ? "" : lock);
    }
}
