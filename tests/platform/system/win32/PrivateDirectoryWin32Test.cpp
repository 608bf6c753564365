#include "platform/system/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/StaleDirectories.h"
#include "platform/system/win32/WinTestSupport.h"

namespace fs = std::filesystem;

TEST(PrivateDirectoryWin32, IsMadeUnderTempWrittenAndRemovedWhole) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(TPrivateDirectory::Bases(), std::vector<std::string>{Narrow({temp, length})});
    fs::path path;
    {
        TPrivateDirectory dir;
        ASSERT_EQ(dir.Path().rfind(Narrow({temp, length}) + "tolvex-", 0), 0u) << dir.Path();
        EXPECT_EQ(dir.Path().size(), length + 14) << "tolvex-XXXXXX and a backslash";
        EXPECT_EQ(dir.Path().back(), '\\');
        path = PathOf(dir.Path());
        ASSERT_TRUE(fs::is_directory(path));

        dir.Create("song \xC3\xA9.mp3").Write("ID3 and more", 12);
        dir.Create("song \xC3\xA9.mp3").Write("ID3", 3);  // made again: emptied first
        EXPECT_EQ(ReadBytes(path / PathOf("song \xC3\xA9.mp3")), "ID3");
        fs::create_directories(path / "sub" / "deeper");
        WriteBytes(path / "sub" / "deeper" / "x.wav", "RIFF");
        dir.Create("gone.wav").Write("RIFF", 4);
        EXPECT_TRUE(dir.Remove("gone.wav"));
        EXPECT_FALSE(dir.Remove("gone.wav"));
        EXPECT_FALSE(fs::exists(path / "gone.wav"));

        // Nothing outside the folder, and no stream of a file in it.
        for (std::string_view name : {"", ".", "..", "a\\b", "a/b", "..\\up.wav", "x.wav:hidden"})
            EXPECT_THROW(dir.Create(name), Exception) << name;
        EXPECT_FALSE(fs::exists(path.parent_path() / "up.wav"));

        // The owner's mark is held shared with no one while the folder lives.
        const std::wstring mark = (path / kOwnerMarkName).wstring();
        EXPECT_EQ(::CreateFileW(mark.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_FALSE(fs::exists(path));
}

// No item takes the mark's place, under any of the names the system takes for it: the
// owner holds it.
TEST(PrivateDirectoryWin32, NoItemTakesTheOwnersMarksPlace) {
    TPrivateDirectory dir;
    const fs::path path = PathOf(dir.Path());
    for (const std::string name : {"owner.lock", "OWNER.Lock", "owner.lock.", "owner.lock . "}) {
        EXPECT_THROW(dir.Create(name), Exception) << name;
        EXPECT_FALSE(dir.Remove(name)) << name;
    }
    dir.Create("owner.lock.wav").Write("ID3", 3);
    EXPECT_EQ(ReadBytes(path / "owner.lock.wav"), "ID3");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path)) ++entries;
    EXPECT_EQ(entries, 2u);
    dir.RemoveAll();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_THROW(dir.Create("late.wav"), Exception) << "nothing is made after";
}

// A link planted at an item's name, which Wine follows as if it were the file, is refused,
// and the file it leads to keeps its bytes.
TEST(PrivateDirectoryWin32, WritesThroughNoLink) {
    const TScratchFolder outside;
    WriteBytes(outside.Path() / "keep.txt", "keep");
    TPrivateDirectory dir;
    if (!MakeLink(outside.Path() / "keep.txt", PathOf(dir.Path()) / "planted.wav"))
        GTEST_SKIP() << "no link can be made here";
    EXPECT_THROW(dir.Create("planted.wav"), Exception);
    EXPECT_FALSE(dir.Remove("planted.wav")) << "it is not ours";
    EXPECT_EQ(ReadBytes(outside.Path() / "keep.txt"), "keep");
    RemoveLink(PathOf(dir.Path()) / "planted.wav");
}

TEST(PrivateDirectoryWin32, GoesAtExitWhenTheProgramEndsWithoutUnwinding) {
    const TScratchFolder base;
    TOwnerProcess owner(L"exit \"" + base.Path().wstring() + L"\"");
    const std::string path = owner.ReadLine();
    ASSERT_EQ(path.rfind(Utf8Of(base.Path()) + "\\tolvex-", 0), 0u) << path;
    owner.Finish();
    EXPECT_TRUE(fs::is_empty(base.Path()));
}
