/*
 * Pins down where a private directory is made. One test sets TMPDIR and compares the list of
 * candidate bases; the other hands the constructor its own list and checks that it moves past
 * bases that fail, and throws with the reason for each when none is left.
 */
#include "platform/system/PrivateDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Errors.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

TEST(PrivateDirectory, BasesAreTmpdirThenTmp) {
    // An empty TMPDIR counts as unset, a missing final slash is added, and /tmp/ is listed once
    // even when TMPDIR names it.
    const struct {
        std::optional<std::string> tmpdir;
        std::vector<std::string> bases;
    } cases[] = {
        {std::nullopt, {"/tmp/"}},
        {"", {"/tmp/"}},
        {"/var/tmp", {"/var/tmp/", "/tmp/"}},
        {"/nowhere/", {"/nowhere/", "/tmp/"}},
        {"/tmp", {"/tmp/"}},
    };
    for (const auto& c : cases) {
        const ScopedEnv env("TMPDIR", c.tmpdir);
        EXPECT_EQ(TPrivateDirectory::Bases(), c.bases) << c.tmpdir.value_or("(unset)");
    }
}

TEST(PrivateDirectory, IsMadeInTheFirstBaseThatServes) {
    const fs::path scratch =
        fs::temp_directory_path() / ("tolvex-bases-test-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "good");
    std::ofstream(scratch / "file") << "not a folder";
    const std::string missing = (scratch / "missing").string() + "/",
                      file = (scratch / "file").string() + "/",
                      good = (scratch / "good").string() + "/";
    {
        // The inner scope ends this object early, so that the check for an empty "good" at the end
        // sees its directory removed.
        const TPrivateDirectory dir({missing, file, good});
        EXPECT_TRUE(dir.Path().starts_with(good + "tolvex-")) << dir.Path();
        EXPECT_TRUE(fs::is_directory(dir.Path()));
    }
    try {
        const TPrivateDirectory dir({missing, file});
        ADD_FAILURE() << "made in " << dir.Path();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create a private directory in " + missing +
                                             " (No such file or directory), " + file +
                                             " (Not a directory)");
    }
    EXPECT_TRUE(fs::is_empty(scratch / "good"));
    fs::remove_all(scratch);
}
