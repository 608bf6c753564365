#include "platform/system/IniFile.h"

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
