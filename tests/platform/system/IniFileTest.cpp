/*
 * Checks reading and writing of single settings in INI text, on disk and in memory. The disk tests
 * work on one scratch file each: they write raw text, call the reader or writer, then look at the
 * value or the whole file. The last test skips the disk and passes text through IniTextWithValue,
 * comparing the complete result before reading the value back with IniTextValue. Together they pin
 * down that an edit leaves the surrounding text as it was.
 */
#include "platform/system/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/IniScratch.h"
#include "platform/system/IniText.h"

namespace fs = std::filesystem;

TEST(IniFile, IntegersAreDecimalOrHexadecimalAndAnythingElseGivesTheFallback) {
    const IniScratch ini;
    ini.Write("[Setup]\nmute=1\nzero=0\nhex=0x1F\npascal=$ff\nword=yes\nempty=\nneg=-3\n");
    // The fallback 7 is none of the stored numbers, so a 7 shows that the text was rejected. An
    // empty value counts as no number, whereas a stored 0 is returned as 0.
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
    // The path now exists but cannot be read as a file, which must look the same as a missing one.
    fs::create_directory(ini.file);  // a directory where the file should be
    EXPECT_EQ(IniReadInteger(ini.file, "Setup", "mute", 5), 5);
}

TEST(IniFile, WritingOneKeyKeepsEverythingElse) {
    const IniScratch ini;
    ini.Write("; made by hand\n[Display]\nwidth=800\n\n[Setup]\nmute=0\nvolume=3\n");
    // Section and key are given in another case than in the file; the existing line must be found
    // and its own spelling kept.
    ASSERT_TRUE(IniWriteString(ini.file, "setup", "MUTE", "1"));
    EXPECT_EQ(IniReadString(ini.file, "Setup", "mute"), "1");
    EXPECT_EQ(IniReadString(ini.file, "Setup", "volume"), "3");
    EXPECT_EQ(IniReadString(ini.file, "Display", "width"), "800");
    EXPECT_NE(ini.Read().find("; made by hand"), std::string::npos) << ini.Read();
    // One mute line stands in the file, written without blanks around "=".
    const std::string text = ini.Read();
    EXPECT_NE(text.find("\nmute=1\n"), std::string::npos) << text;
    // First and last occurrence coincide, so the key stands once; leaving out the first letter
    // also counts a line spelled "Mute".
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
    // The table fixes the editing rules. A value runs to the end of its line, so "  0  ; x"
    // becomes "  1": the blanks before it stay, the trailing comment goes. A new key follows the
    // last filled line of its section, ahead of the blank line, and takes over the file's line
    // ends. A key in a later section of the same name is changed there, not added to the first
    // one.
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
    // Inside the text a byte-order mark belongs to the key's name, and the bracket behind it opens
    // no section; at the very start it is skipped.
    EXPECT_EQ(IniTextValue("[Setup]\n" + bom + "[odd=1\n", "Setup", bom + "[odd"), "1");
    EXPECT_EQ(IniTextValue(bom + "[Setup]\nmute=1\n", "Setup", "mute"), "1");
}
