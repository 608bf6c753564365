#include "platform/system/IniFile.h"

#include <sys/stat.h>

#include "platform/system/IniText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct IniScratch {
    fs::path dir = fs::temp_directory_path() / ("tolvex-ini-test-" + std::to_string(getpid()));
    std::string file = (dir / "CONTROL.INI").string();
    IniScratch() { fs::create_directories(dir); }
    ~IniScratch() { fs::remove_all(dir); }

    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string Read() const {
        std::ostringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        return text.str();
    }
};

}  // namespace

TEST(IniFile, IntegersAreDecimalOrHexadecimalAndAnythingElseGivesTheFallback) {
    const IniScratch ini;
    ini.Write("[Setup]\nmute=1\nzero=0\nhex=0x1F\npascal=$ff\nword=yes\nempty=\nneg=-3\n");
    const struct {
        const char* key;
        std::int32_t expected;
    } cases[] = {{"mute", 1}, {"zero", 0},  {"hex", 31},    {"pascal", 255},
                 {"word", 7}, {"empty", 7}, {"missing", 7}, {"neg", -3}};
    for (const auto& c : cases)
        EXPECT_EQ(IniReadInteger(ini.file, "Setup", c.key, 7), c.expected) << c.key;
    // Sections and keys are found whatever their case.
    EXPECT_EQ(IniReadInteger(ini.file, "SETUP", "Mute", 7), 1);
    EXPECT_EQ(IniReadInteger(ini.file, "Other", "mute", 7), 7);
}

TEST(IniFile, AMissingOrUnreadableFileReadsAsEmpty) {
    const IniScratch ini;
    EXPECT_EQ(IniReadString(ini.file, "Setup", "mute"), std::nullopt);
    fs::create_directory(ini.file);  // a directory where the file should be
    EXPECT_EQ(IniReadInteger(ini.file, "Setup", "mute", 5), 5);
}

TEST(IniFile, WritingOneKeyKeepsEverythingElse) {
    const IniScratch ini;
    ini.Write("; made by hand\n[Display]\nwidth=800\n\n[Setup]\nmute=0\nvolume=3\n");
    ASSERT_TRUE(IniWriteString(ini.file, "setup", "MUTE", "1"));
    EXPECT_EQ(IniReadString(ini.file, "Setup", "mute"), "1");
    EXPECT_EQ(IniReadString(ini.file, "Setup", "volume"), "3");
    EXPECT_EQ(IniReadString(ini.file, "Display", "width"), "800");
    EXPECT_NE(ini.Read().find("; made by hand"), std::string::npos) << ini.Read();
    // One mute line stands in the file, written without blanks around "=".
    const std::string text = ini.Read();
    EXPECT_NE(text.find("\nmute=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("ute"), text.rfind("ute")) << text;
}

TEST(IniFile, WritingCreatesAMissingFile) {
    const IniScratch ini;
    ASSERT_TRUE(IniWriteString(ini.file, "Setup", "mute", "0"));
    EXPECT_EQ(IniReadString(ini.file, "Setup", "mute"), "0");
}

TEST(IniFile, AFileThatCannotBeWrittenOrReadBackFailsAndIsLeftAlone) {
    const IniScratch ini;
    // A path below a regular file cannot be created, even by a privileged user.
    ini.Write("[Setup]\nmute=1\n");
    EXPECT_FALSE(IniWriteString(ini.file + "/CONTROL.INI", "Setup", "mute", "0"));
    // An oversized file is not read back, so writing it anew would lose it.
    const std::string big = "[Big]\n" + std::string(2 << 20, ';') + "\n";
    ini.Write(big);
    EXPECT_FALSE(IniWriteString(ini.file, "Setup", "mute", "0"));
    EXPECT_EQ(ini.Read(), big);
}

TEST(IniFile, SettingAKeyChangesOneLineAndKeepsEveryOtherByte) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"value replaced", "[Setup]\nmute=0\nvolume=3\n", "[Setup]\nmute=1\nvolume=3\n"},
        {"blanks and case kept", "[ setup ]\r\n  MUTE =  0  ; x\r\n",
         "[ setup ]\r\n  MUTE =  1\r\n"},
        {"empty value", "[Setup]\nmute=\n", "[Setup]\nmute=1\n"},
        {"added under the section", "[Setup]\r\nvolume=3\r\n\r\n[Other]\r\nmute=0\r\n",
         "[Setup]\r\nvolume=3\r\nmute=1\r\n\r\n[Other]\r\nmute=0\r\n"},
        {"section added", "[Other]\nmute=0", "[Other]\nmute=0\n\n[Setup]\nmute=1\n"},
        {"empty file", "", "[Setup]\nmute=1\n"},
        {"bare CR line ends", "[Setup]\rvolume=3\rmute=0\r", "[Setup]\rvolume=3\rmute=1\r"},
        {"header without its bracket kept", "[Display\nwidth=1\n[Setup]\nmute=0\n",
         "[Display\nwidth=1\n[Setup]\nmute=1\n"},
        {"key after a byte-order mark kept", bom + "[Setup]\n" + bom + "[odd=1\nmute=0\n",
         bom + "[Setup]\n" + bom + "[odd=1\nmute=1\n"},
        {"second section of the name", "[Setup]\na=1\n[X]\n[SETUP]\nmute=0\n",
         "[Setup]\na=1\n[X]\n[SETUP]\nmute=1\n"},
        {"comment is no key", "[Setup]\n;mute=0\n", "[Setup]\n;mute=0\nmute=1\n"},
        {"last line without a break", "[Setup]\nvolume=3", "[Setup]\nvolume=3\nmute=1\n"},
    };
    for (const auto& c : cases) {
        const std::string edited = IniTextWithValue(c.before, "Setup", "mute", "1");
        EXPECT_EQ(edited, c.after) << c.name;
        // What was written is what the reader finds.
        EXPECT_EQ(IniTextValue(edited, "Setup", "mute"), "1") << c.name;
    }
    EXPECT_EQ(IniTextValue("[Setup]\n" + bom + "[odd=1\n", "Setup", bom + "[odd"), "1");
    EXPECT_EQ(IniTextValue(bom + "[Setup]\nmute=1\n", "Setup", "mute"), "1");
}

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
