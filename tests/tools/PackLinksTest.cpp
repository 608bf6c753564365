// A link at a name tolvex-pack writes, put there by someone else or by the user, never has its
// target written: the name is replaced by a plain file, or the tool refuses to write there.

#include "PackFixture.h"

namespace fs = std::filesystem;

TEST_F(PackToolTest, ALinkAtANameTheToolWritesLeavesItsTargetAsItWas) {
    ASSERT_EQ(Pack("build -o " + Path("summer") + " --picture " + Path("sunset.jpg")).status, 0);
    const std::string theirs = "# someone's own file\nHost example\n  User me\n";
    const std::string entry = "timeout 600 \"'" + Path("summer") + "' /s\"\n";
    const std::string env = "cd " + dir_.string() +
                            " && unset XDG_CONFIG_HOME && HOME=" + Path("home") +
                            " TOLVEX_SWAYIDLE_SYSTEM_CONFIG=" + Path("none") +
                            " TOLVEX_XSCREENSAVER_DEFAULTS=" + Path("none") + " ";
    struct Case {
        const char* what;
        std::string name;     // where the link is put
        std::string command;  // what then writes there
        // What the name holds afterwards; empty: the tool refuses, and the link stays.
        std::function<void(const std::string& written)> check;
    };
    const Case cases[] = {
        {"swayidle's file", "home/.config/swayidle/config", "register --swayidle summer",
         [&](const std::string& written) { EXPECT_EQ(written, theirs + entry); }},
        {"~/.xscreensaver", "home/.xscreensaver", "register summer",
         [&](const std::string& written) {
             EXPECT_NE(written.find(Path("summer") + " -root"), std::string::npos) << written;
             EXPECT_EQ(written.rfind(theirs, 0), 0u) << written;
         }},
        {"a saver file built", "show", "build -o show --picture sunset.jpg",
         [&](const std::string& written) {
             EXPECT_EQ(written.substr(0, 4),
                       "\x7F"
                       "ELF");
             EXPECT_EQ(fs::status(Path("show")).permissions() & fs::perms::owner_exec,
                       fs::perms::owner_exec);
         }},
        {"extract's output", "out/settings.json", "extract summer out --force", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("home"));
        fs::remove_all(Path("out"));
        fs::remove(Path("show"));
        fs::create_directories(fs::path(Path(c.name)).parent_path());
        Write("victim", theirs);
        fs::create_symlink(Path("victim"), Path(c.name));
        const ToolRun run = Pack(c.command, env);
        EXPECT_EQ(ReadFile(Path("victim")), theirs);
        if (!c.check) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("settings.json: already exists"), std::string::npos) << run.err;
            EXPECT_TRUE(fs::is_symlink(Path(c.name)));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path(c.name))));
        c.check(ReadFile(Path(c.name)));
    }
}
