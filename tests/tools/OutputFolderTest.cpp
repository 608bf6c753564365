// extract's output folder on its own: behind the tool's check of every name, each file is still
// made exclusively and never through a link, and a folder left unfinished is taken back.
#include "OutputFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFolder, MakesOnlyNewFilesAndTakesBackAnUnfinishedFolder) {
    const fs::path dir = fs::temp_directory_path() / ("tolvex-output-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "d");
    std::ofstream(dir / "d" / "mine") << "mine";
    fs::create_symlink(dir / "victim", dir / "d" / "link");
    {
        TOutputFolder folder((dir / "d").string(), true);
        for (const char* name : {"mine", "link"})
            EXPECT_THROW(folder.Create("", name), Exception) << name;
        folder.Create("", "new").Write("new");
        folder.Create("sub", "new").Write("new");
        // Not committed: what it made goes again.
    }
    EXPECT_EQ(Read(dir / "d" / "mine"), "mine");
    EXPECT_FALSE(fs::exists(dir / "victim"));
    EXPECT_FALSE(fs::exists(dir / "d" / "new"));
    EXPECT_FALSE(fs::exists(dir / "d" / "sub"));

    // A fresh folder appears whole at Commit, and not before.
    {
        TOutputFolder folder((dir / "fresh").string(), false);
        folder.Create("sub", "a").Write("a");
        EXPECT_FALSE(fs::exists(dir / "fresh"));
        folder.Commit();
    }
    EXPECT_EQ(Read(dir / "fresh" / "sub" / "a"), "a");
    fs::remove_all(dir);
}

}  // namespace
