/*
 * Checks which leftover directories a clean-up removes and which it must leave. A table of cases
 * builds directories under a scratch base, each with an owner's mark naming a dead process, this
 * one, or nothing usable; one sweep then runs over the base and every case is looked up again. A
 * second test points TMPDIR at an empty base and follows a live TPrivateDirectory through a sweep
 * to its own removal.
 */
#include "platform/system/StaleDirectories.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/system/PrivateDirectory.h"

namespace fs = std::filesystem;

namespace {

// A pid that no process has any more: a child's, once reaped.
long GonePid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output copied from the parent. Until waitpid has
    // collected the child, its pid still exists.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A directory of extracted files as a run would leave it, with `mark` as its owner's mark.
fs::path LeftBehind(const fs::path& base, const std::string& name, const std::string& mark) {
    const fs::path dir = base / name;
    fs::create_directory(dir);
    Write(dir / kOwnerMarkName, mark);
    Write(dir / "music.mp3", "ID3");
    return dir;
}

}  // namespace

TEST(StaleDirectories, OnlyOurOwnDirectoriesOfAProcessThatIsGoneAreRemoved) {
    const fs::path base =
        fs::temp_directory_path() / ("tolvex-stale-test-" + std::to_string(getpid()));
    // An earlier run with the same pid may have left its directory behind.
    fs::remove_all(base);
    fs::create_directory(base);
    const fs::path outside = base / "outside";
    fs::create_directory(outside);
    Write(outside / "keep.txt", "mine");
    const std::string gone = std::to_string(GonePid()) + " 1234\n";
    const std::string self = OwnerMark();

    // Names that are removed have six characters after the prefix; "tolvex-short" has five and is
    // kept although its owner is gone. A missing or unreadable mark also means keep.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool kept;
    } cases[] = {
        {"tolvex-gone01", [&](auto& b) { LeftBehind(b, "tolvex-gone01", gone); }, false},
        {"tolvex-link01",  // a link inside goes, what it points to stays
         [&](auto& b) {
             fs::create_symlink(outside / "keep.txt", LeftBehind(b, "tolvex-link01", gone) / "l");
         },
         false},
        {"tolvex-live01", [&](auto& b) { LeftBehind(b, "tolvex-live01", self); }, true},
        // Our pid, but a process that started at another time: the pid was used again.
        {"tolvex-reuse1",
         [&](auto& b) { LeftBehind(b, "tolvex-reuse1", std::to_string(getpid()) + " 1\n"); },
         false},
        {"tolvex-nomark", [&](auto& b) { fs::create_directory(b / "tolvex-nomark"); }, true},
        {"tolvex-bad001", [&](auto& b) { LeftBehind(b, "tolvex-bad001", "music\n"); }, true},
        {"tolvex-short", [&](auto& b) { LeftBehind(b, "tolvex-short", gone); }, true},
        {"tolvex-linked",  // a link by the name is not followed
         [&](auto& b) {
             // The target's owner is gone, so following the link would delete its files.
             fs::create_directory_symlink(LeftBehind(b, "elsewhere", gone), b / "tolvex-linked");
         },
         true},
    };
    for (const auto& c : cases) c.make(base);
    // Another user's directory, where we can make one: root can.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        LeftBehind(base, "tolvex-other1", gone);
        ASSERT_EQ(::chown((base / "tolvex-other1").c_str(), 65534, 65534), 0);
    }

    // The three are gone01, link01 and reuse1.
    EXPECT_EQ(RemoveStaleDirectories(base.string()), 3);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(base / c.name)), c.kept) << c.name;
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(base / "elsewhere" / "music.mp3"));
    // Without root the directory was not made, so both sides are false.
    EXPECT_EQ(fs::exists(base / "tolvex-other1"), asRoot) << "another user's is kept";
    fs::remove_all(base);
}

TEST(StaleDirectories, APrivateDirectoryCarriesItsOwnersMarkAndIsKeptWhileItLives) {
    const fs::path base =
        fs::temp_directory_path() / ("tolvex-mark-test-" + std::to_string(getpid()));
    fs::create_directory(base);
    const char* old = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer; afterwards old only tells whether the
    // variable was set at all, which an empty copy could not.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", base.c_str(), 1);
    {
        // The block ends the directory's life before the base is checked for being empty.
        TPrivateDirectory dir;
        std::ifstream in(dir.Path() + kOwnerMarkName);
        const std::string mark(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(mark.starts_with(std::to_string(getpid()) + " ")) << mark;
        EXPECT_FALSE(OwnerIsGone(mark));
        EXPECT_EQ(RemoveStaleDirectories(base.string()), 0);
        EXPECT_TRUE(fs::exists(dir.Path()));
    }
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(base)) << "removed whole, its mark with it";
    fs::remove_all(base);
}
