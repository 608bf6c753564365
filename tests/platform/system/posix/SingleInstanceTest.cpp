/*
 * Checks the guard that lets one holder per name run at a time, using scratch folders in place of
 * the runtime and temporary directories. The guard's file lives in XDG_RUNTIME_DIR, or else in a
 * per-user folder under TMPDIR. Where neither can be used, the guard reports no other copy, so the
 * program still starts.
 */
#include "platform/system/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running side by side out of each other's folder.
struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("tolvex-guard-test-" + std::to_string(getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() { fs::remove_all(path); }
};

TEST(SingleInstance, ASecondCopyOfTheSameProgramFileIsRefused) {
    const ScratchDir runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path.string());
    {
        const TSingleInstance first("summer.saver");
        EXPECT_FALSE(first.AlreadyRunning());
        EXPECT_TRUE(fs::exists(runtime.path / "summer.saverSemaphore"));
        // This refused guard is destroyed at the end of the statement, while the first still holds
        // the name.
        EXPECT_TRUE(TSingleInstance("summer.saver").AlreadyRunning());
        EXPECT_FALSE(TSingleInstance("winter.saver").AlreadyRunning());
    }
    // The guard goes with its holder, and its file with it.
    EXPECT_FALSE(fs::exists(runtime.path / "summer.saverSemaphore"));
    EXPECT_FALSE(TSingleInstance("summer.saver").AlreadyRunning());
}

TEST(SingleInstance, WithoutARuntimeDirectoryAPrivateOneUnderTmpServes) {
    const ScratchDir tmp;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv tmpdir("TMPDIR", tmp.path.string());
    const fs::path own = tmp.path / ("tolvex-" + std::to_string(getuid()));
    EXPECT_EQ(TSingleInstance::Directory(), own.string());
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const TSingleInstance first("a.saver");
    EXPECT_TRUE(TSingleInstance("a.saver").AlreadyRunning());
}

TEST(SingleInstance, APlantedLinkIsNeitherFollowedNorABar) {
    const ScratchDir runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path.string());
    // Nothing exists at the target, so a guard that created its file through the link would make
    // it appear.
    const fs::path target = runtime.path / "elsewhere";
    fs::create_symlink(target, runtime.path / "linked.saverSemaphore");
    const TSingleInstance guard("linked.saver");
    EXPECT_FALSE(guard.AlreadyRunning());  // runs unguarded
    EXPECT_FALSE(fs::exists(target));      // and made nothing where the link points

    // Someone else's writable directory under the temp dir is not used either.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv tmpdir("TMPDIR", runtime.path.string());
    const fs::path shared = runtime.path / ("tolvex-" + std::to_string(getuid()));
    fs::create_directory(shared);
    // The folder has the expected name and owner, so its mode of 0777 is what rules it out.
    fs::permissions(shared, fs::perms::all);
    EXPECT_EQ(TSingleInstance::Directory(), "");
    EXPECT_FALSE(TSingleInstance("b.saver").AlreadyRunning());
}

}  // namespace
