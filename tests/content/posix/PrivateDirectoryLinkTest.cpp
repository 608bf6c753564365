/*
 * Checks that a TPrivateDirectory grants access to its owner alone and that Create refuses both a
 * name already taken by a link and names that are no plain file name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/Errors.h"
#include "platform/system/PrivateDirectory.h"

namespace fs = std::filesystem;

TEST(PrivateDirectory, IsOursAloneAndWritesThroughNoLink) {
    const fs::path outside =
        fs::temp_directory_path() / ("tolvex-outside-" + std::to_string(getpid()));
    { std::ofstream(outside) << "keep"; }
    {
        TPrivateDirectory dir;
        struct stat info {};
        ASSERT_EQ(::stat(dir.Path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(dir.Path().back(), '/');

        fs::create_symlink(outside, fs::path(dir.Path()) / "planted.wav");
        EXPECT_THROW(dir.Create("planted.wav"), Exception);
        for (std::string_view name : {"", ".", "..", "a/b"})
            EXPECT_THROW(dir.Create(name), Exception) << name;
    }
    // The throw alone would not show that the link's target went untouched, so its content is read
    // back.
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    fs::remove(outside);
}
