#include "platform/system/FileReplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/system/IniFile.h"
#include "platform/system/win32/WinTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(Narrow(entry.path().filename().wstring()));
    return names;
}

}  // namespace

TEST(FileReplaceWin32, TheNameHoldsTheNewBytesAndNoNewFileIsLeft) {
    const TScratchFolder folder;
    const std::string name = folder / "caf\xC3\xA9.ini";  // "café.ini"
    for (const char* before : {"", "old and longer than the new\r\n"}) {
        SCOPED_TRACE(before);
        if (*before) WriteBytes(PathOf(name), before);
        ReplaceFile(name, "new\r\n");
        EXPECT_EQ(ReadBytes(PathOf(name)), "new\r\n");
        EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"caf\xC3\xA9.ini"});
    }
}

TEST(FileReplaceWin32, AFailureLeavesTheOldFileWholeAndNoNewFile) {
    const TScratchFolder folder;
    const std::string name = folder / "name";
    WriteBytes(PathOf(name), "old\n");
    {
        TFileReplacement file(name);
        file.Write("half of it");
        EXPECT_EQ(ReadBytes(PathOf(name)), "old\n");
        EXPECT_EQ(Names(folder.Path()).size(), 2u) << "the new file stands beside the old one";
    }
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"name"});

    // A folder that came to stand at the name by the time the file is put in place.
    {
        TFileReplacement file(folder / "other");
        file.Write("new\n");
        fs::create_directories(folder.Path() / "other" / "inside");
        EXPECT_THROW(file.Commit(), Exception);
    }
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"name", "other"}));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "other" / "inside"));

    // A folder at the name, or a folder that is not there, is refused with the name.
    for (const std::string& target : {folder / "other", folder / "missing\\name"}) {
        try {
            ReplaceFile(target, "new\n");
            ADD_FAILURE() << target << " was written";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(target + ": ", 0), 0u) << e.what();
        }
    }
    EXPECT_EQ(ReadBytes(PathOf(name)), "old\n");
}

// A link at the name, which Wine follows as if it were the file, is replaced by the new file
// and what it led to keeps its bytes: the new bytes reach the name by a rename, never
// through the name.
TEST(FileReplaceWin32, ALinkAtTheNameIsReplacedAndItsTargetLeftAlone) {
    const TScratchFolder folder;
    const std::string theirs = "[Setup]\r\nmute=1\r\nsomeone else's\r\n";
    fs::create_directory(folder.Path() / "elsewhere");
    WriteBytes(folder.Path() / "elsewhere" / "theirs.ini", theirs);
    if (!MakeLink(folder.Path() / "elsewhere" / "theirs.ini", folder.Path() / "CONTROL.INI"))
        GTEST_SKIP() << "no link can be made here";
    ASSERT_EQ(ReadBytes(folder.Path() / "CONTROL.INI"), theirs) << "the link leads there";

    ASSERT_TRUE(IniWriteString(folder / "CONTROL.INI", "Setup", "mute", "0"));
    EXPECT_EQ(ReadBytes(folder.Path() / "elsewhere" / "theirs.ini"), theirs);
    EXPECT_EQ(IniReadString(folder / "CONTROL.INI", "Setup", "mute"), "0");

    ReplaceFile(folder / "CONTROL.INI", "new\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "CONTROL.INI"), "new\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "elsewhere" / "theirs.ini"), theirs);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"CONTROL.INI", "elsewhere"}));
}

TEST(IniFileWin32, AReadOnlyFileIsNotWrittenNorReplaced) {
    const TScratchFolder folder;
    const std::string ini = folder / "CONTROL.INI";
    WriteBytes(PathOf(ini), "[Setup]\r\nmute=0\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Wide(ini).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(IniWriteString(ini, "Setup", "mute", "1"));
    ::SetFileAttributesW(Wide(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(PathOf(ini)), "[Setup]\r\nmute=0\r\n");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"CONTROL.INI"});
}
