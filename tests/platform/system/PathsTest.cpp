/*
 * Checks splitting a path into file name and folder, and that UTF-8 names survive conversion to a
 * filesystem path and back.
 */
#include <gtest/gtest.h>

#include "platform/system/Paths.h"

// A path without a separator lies in ".", a trailing separator leaves an empty name, and the root
// keeps its slash.
TEST(Paths, SplitAtTheLastSeparator) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/ann/saver.scr", "saver.scr", "/home/ann"},
        {"/saver.scr", "saver.scr", "/"},
        {"saver.scr", "saver.scr", "."},
        {"a/b/", "", "a/b"},
#ifdef _WIN32
        {"C:\\Users\\Ann\\saver.scr", "saver.scr", "C:\\Users\\Ann"},
        {"C:\\Users/Ann\\saver.scr", "saver.scr", "C:\\Users/Ann"},
        {"C:/Users\\Ann/saver.scr", "saver.scr", "C:/Users\\Ann"},
#else
        {"/home/ann/odd\\name.scr", "odd\\name.scr", "/home/ann"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

TEST(Paths, FilesystemPathsKeepUtf8) {
    const std::string name = "Fotos \xC3\xBC\xE4\xB8\xAD.scr";  // "Fotos ü中.scr"
    EXPECT_EQ(Utf8Of(PathOf(name)), name);
    // Sizes are in bytes: 15 for these 12 characters.
    EXPECT_EQ(PathOf(name).filename().u8string().size(), name.size());
}
