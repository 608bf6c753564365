#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/Errors.h"
#include "platform/system/IniFile.h"
#include "platform/system/IniScratch.h"

namespace fs = std::filesystem;

TEST(IniFile, WritingReplacesTheFileKeepingItsModeAndRefusesWhatIsNoFile) {
    const IniScratch ini;
    ini.Write("[Setup]\r\nmute=0\r\n");
    fs::permissions(ini.file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto inode = fs::status(ini.file);
    ASSERT_TRUE(IniWriteString(ini.file, "Setup", "mute", "1"));
    EXPECT_EQ(ini.Read(), "[Setup]\r\nmute=1\r\n");
    EXPECT_EQ(fs::status(ini.file).permissions(), inode.permissions());
    EXPECT_EQ(fs::directory_iterator(ini.dir)->path(), ini.file) << "no temporary file left";

    // A link is neither read through nor written through: it is replaced by a file holding
    // the one key, and whatever it led to stays as it was.
    const std::string real = (ini.dir / "real.ini").string();
    const std::string theirs = "[Setup]\r\nmute=1\r\nHost elsewhere\r\n";
    std::ofstream(real, std::ios::binary) << theirs;
    fs::remove(ini.file);
    fs::create_symlink(real, ini.file);
    try {
        IniReadInteger(ini.file, "Setup", "mute", 4);
        ADD_FAILURE() << "a linked file was read";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(ini.file + ": is a link"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(IniReadInteger(ini.file, "Setup", "mute", 4, TLinks::Follow), 1);
    ASSERT_TRUE(IniWriteString(ini.file, "Setup", "mute", "0"));
    EXPECT_FALSE(fs::is_symlink(ini.file));
    EXPECT_EQ(ini.Read(), "[Setup]\nmute=0\n");
    std::ostringstream kept;
    kept << std::ifstream(real, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), theirs);
    fs::remove(ini.file);
    fs::remove(real);

    // A value or key that would break the line is refused.
    EXPECT_FALSE(IniWriteString(ini.file, "Setup", "mute", "1\n[Lock]\nlock=0"));
    EXPECT_FALSE(IniWriteString(ini.file, "Setup", "a=b", "1"));
    EXPECT_FALSE(fs::exists(ini.file));

    // A FIFO in the file's place is neither waited on nor replaced.
    ASSERT_EQ(::mkfifo(ini.file.c_str(), 0600), 0);
    EXPECT_EQ(IniReadInteger(ini.file, "Setup", "mute", 4), 4);
    EXPECT_FALSE(IniWriteString(ini.file, "Setup", "mute", "1"));
    EXPECT_TRUE(fs::is_fifo(ini.file));
}
