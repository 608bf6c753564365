/*
 * Builds folders as living, killed and foreign owners would leave them, runs the clean-up over
 * their base and compares what is left. A folder's owner mark decides: free means stale, held open
 * without sharing means alive. Real child processes repeat the check with a living owner and a
 * killed one. The last test drives the tree removal alone, where a folder is emptied whole or not
 * touched. Handles are declared after the scratch folder, so they close before it is removed.
 */
#include "platform/system/StaleDirectories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/system/DirectoryTree.h"
#include "platform/system/win32/WinTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::wstring MarkPath(const fs::path& dir) { return (dir / kOwnerMarkName).wstring(); }

// A folder of extracted files as a killed run leaves it: a mark no one holds.
fs::path LeftBehind(const fs::path& base, const std::string& name) {
    const fs::path dir = base / name;
    fs::create_directory(dir);
    // CREATE_NEW fails where a mark already stands, so a name serves once in each base.
    const THandle mark(
        ::CreateFileW(MarkPath(dir).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_TRUE(mark.Valid());
    WriteBytes(dir / "music.mp3", "ID3");
    return dir;
}

// Every path under `dir`.
std::set<std::string> Tree(const fs::path& dir) {
    // Folders count as well as files, so a lost empty folder shows too; names are relative with
    // backslashes, as in a\b.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        paths.insert(Narrow(fs::relative(entry.path(), dir).wstring()));
    return paths;
}

}  // namespace

TEST(StaleDirectoriesWin32, OnlyOursWhoseMarkIsFreeGoAndThoseGoWhole) {
    const TScratchFolder base;
    const fs::path outside = base.Path() / "outside";
    fs::create_directory(outside);
    WriteBytes(outside / "keep.txt", "mine");
    // Held as a living owner holds it: open, shared with no one.
    std::optional<THandle> held;
    // make builds the folder under the base it is given; kept tells whether the first clean-up
    // must leave it.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool kept;
    } cases[] = {
        {"tolvex-gone01", [](auto& b) { LeftBehind(b, "tolvex-gone01"); }, false},
        {"tolvex-tree01",
         [](auto& b) {
             const fs::path dir = LeftBehind(b, "tolvex-tree01");
             fs::create_directories(dir / "sub" / "deeper");
             WriteBytes(dir / "sub" / "deeper" / "x.wav", "RIFF");
         },
         false},
        {"tolvex-held01",
         [&](auto& b) {
             // LeftBehind has let the mark go by now; opening it again with share mode 0 is what
             // makes the owner look alive, until held is reset.
             held.emplace(::CreateFileW(MarkPath(LeftBehind(b, "tolvex-held01")).c_str(),
                                        GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
             ASSERT_TRUE(held->Valid());
         },
         true},
        // Being made this moment, or not ours: no mark, no judgement.
        {"tolvex-nomark",
         [](auto& b) {
             fs::create_directory(b / "tolvex-nomark");
             WriteBytes(b / "tolvex-nomark" / "music.mp3", "ID3");
         },
         true},
        // A folder in the mark's place is no mark.
        {"tolvex-mkdir1",
         [](auto& b) {
             fs::create_directories(b / "tolvex-mkdir1" / kOwnerMarkName);
             WriteBytes(b / "tolvex-mkdir1" / "music.mp3", "ID3");
         },
         true},
        {"tolvex-deep01",  // deeper than a clean-up walks: not at all, its mark kept
         [](auto& b) {
             fs::path dir = LeftBehind(b, "tolvex-deep01");
             for (int i = 0; i < 20; ++i) dir /= "d";
             fs::create_directories(dir);
         },
         true},
        {"tolvex-short", [](auto& b) { LeftBehind(b, "tolvex-short"); }, true},
        {"other-gone01", [](auto& b) { LeftBehind(b, "other-gone01"); }, true},
    };
    for (const auto& c : cases) c.make(base.Path());
    // Taken after all are built and before the clean-up, to show that the refused tree lost
    // nothing, its mark included.
    const std::set<std::string> deepBefore = Tree(base.Path() / "tolvex-deep01");

    // Two go: gone01 and tree01. tolvex-short has a free mark but only five characters after the
    // prefix where the others have six, and other-gone01 lacks the prefix, so both stay.
    EXPECT_EQ(RemoveStaleDirectories(Utf8Of(base.Path())), 2);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(base.Path() / c.name), c.kept) << c.name;
    EXPECT_EQ(Tree(base.Path() / "tolvex-deep01"), deepBefore);
    EXPECT_TRUE(fs::exists(base.Path() / "tolvex-held01" / "music.mp3"));
    EXPECT_TRUE(fs::exists(base.Path() / "tolvex-nomark" / "music.mp3"));

    // Let go, the held one is free and goes at the next clean-up.
    held.reset();
    EXPECT_EQ(RemoveStaleDirectories(Utf8Of(base.Path())), 1);
    EXPECT_FALSE(fs::exists(base.Path() / "tolvex-held01"));
}

// Links inside a stale folder go as links or keep the folder whole where they cannot (Wine
// shows a POSIX link as the file it leads to); what they lead to always stays.
TEST(StaleDirectoriesWin32, WhatALinkLeadsToIsNeverRemoved) {
    const TScratchFolder base;
    const fs::path outside = base.Path() / "outside";
    fs::create_directories(outside / "folder");
    WriteBytes(outside / "keep.txt", "mine");
    WriteBytes(outside / "folder" / "keep.wav", "RIFF");
    const fs::path dir = LeftBehind(base.Path(), "tolvex-links1");
    if (!MakeLink(outside / "keep.txt", dir / "file-link") ||
        !MakeLink(outside / "folder", dir / "folder-link"))
        GTEST_SKIP() << "no link can be made here";
    // The count is not checked: the folder may go with its links or stay, as the system allows.
    RemoveStaleDirectories(Utf8Of(base.Path()));
    EXPECT_EQ(Tree(outside), (std::set<std::string>{"keep.txt", "folder", "folder\\keep.wav"}));
    EXPECT_EQ(ReadBytes(outside / "keep.txt"), "mine");
    if (fs::exists(dir)) {
        EXPECT_TRUE(fs::exists(dir / "music.mp3")) << "kept whole or not at all";
        // Taken off singly before base removes its tree, since under Wine a plain removal would
        // reach what a link leads to.
        RemoveLink(dir / "file-link");
        RemoveLink(dir / "folder-link");
    }
}

TEST(StaleDirectoriesWin32, ALivingOwnersFolderIsKeptAndAKilledOnesGoes) {
    const TScratchFolder base;
    const std::wstring arguments = L"hold \"" + base.Path().wstring() + L"\"";
    TOwnerProcess living(arguments), killed(arguments);
    // ReadLine waits for each child to print its folder, so both exist before the first clean-up.
    const fs::path mine = PathOf(living.ReadLine()), theirs = PathOf(killed.ReadLine());
    ASSERT_TRUE(fs::exists(mine / "music.mp3"));
    ASSERT_TRUE(fs::exists(theirs / "music.mp3"));

    EXPECT_EQ(RemoveStaleDirectories(Utf8Of(base.Path())), 0);
    // Kill waits for the process to end, and with it goes its hold on the mark, so the next
    // clean-up finds it free.
    killed.Kill();
    EXPECT_TRUE(fs::exists(theirs / "music.mp3")) << "a killed owner leaves its folder";
    EXPECT_EQ(RemoveStaleDirectories(Utf8Of(base.Path())), 1);
    EXPECT_FALSE(fs::exists(theirs));
    EXPECT_TRUE(fs::exists(mine / "music.mp3"));

    living.Finish();
    EXPECT_TRUE(fs::is_empty(base.Path())) << "an owner ending in order takes its folder along";
}

TEST(DirectoryTreeWin32, ATreeGoesWholeWithinItsLimitsOrNotAtAll) {
    const TScratchFolder base;
    const fs::path dir = base.Path() / "tree";
    // Four entries, two levels of folders under the top.
    const auto make = [&] {
        fs::create_directories(dir / "a" / "b");
        WriteBytes(dir / "mark", "");
        WriteBytes(dir / "a" / "b" / "c.txt", "c");
    };
    // The first case fits exactly: a, a\b, mark and c.txt are four entries, a and b two levels.
    // One level or one entry less must refuse the whole tree.
    const struct {
        int depth;
        long entries;
        bool whole;
    } cases[] = {{2, 4, true}, {1, 4, false}, {2, 3, false}, {16, 100'000, true}};
    for (const auto& c : cases) {
        fs::remove_all(dir);
        make();
        const std::set<std::string> before = Tree(dir);
        TTreeLimits limits{.depth = c.depth, .entries = c.entries};
        const TFileHandle handle = OpenDirectory(Utf8Of(dir));
        ASSERT_TRUE(handle);
        EXPECT_EQ(EmptyDirectoryTree(handle, "mark", limits), c.whole)
            << c.depth << " " << c.entries;
        // On success the mark and the top folder itself stay; on refusal nothing may be gone, not
        // even a file met before the limit was.
        EXPECT_EQ(Tree(dir), c.whole ? std::set<std::string>{"mark"} : before)
            << c.depth << " " << c.entries;
    }
    // A file another holds without sharing its deletion keeps the whole tree.
    fs::remove_all(dir);
    make();
    const THandle busy(::CreateFileW((dir / "a" / "b" / "c.txt").c_str(), GENERIC_READ,
                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    TTreeLimits limits;
    EXPECT_FALSE(EmptyDirectoryTree(OpenDirectory(Utf8Of(dir)), "mark", limits));
    EXPECT_EQ(Tree(dir), (std::set<std::string>{"mark", "a", "a\\b", "a\\b\\c.txt"}));
}
