#include "platform/system/StaleDirectories.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/system/DirectoryTree.h"
#include "platform/system/PrivateDirectory.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own to serve as the temporary directory; its name is not one of
// ours, so a clean-up of the real one passes it by.
struct ScratchBase {
    fs::path path = fs::temp_directory_path() / ("tolvex-stale-test-" + std::to_string(getpid()));
    ScratchBase() {
        fs::remove_all(path);
        fs::create_directory(path);
    }
    ~ScratchBase() { fs::remove_all(path); }
    std::vector<std::string> Bases() const { return {path.string() + "/"}; }
};

// A pid that no process has any more: a child's, once reaped.
long GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A directory of extracted files as a killed run leaves it: a mark no one holds.
fs::path LeftBehind(const fs::path& base, const std::string& name, long pid = GonePid()) {
    const fs::path dir = base / name;
    fs::create_directory(dir);
    Write(dir / kOwnerMarkName, std::to_string(pid) + "\n");
    Write(dir / "music.mp3", "ID3");
    return dir;
}

// Every path under `dir`, links as links.
std::set<std::string> Tree(const fs::path& dir) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        paths.insert(fs::relative(entry.path(), dir));
    return paths;
}

// A line from `fd`, without its end; empty at the end of the input.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void WriteLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    [[maybe_unused]] const auto n = ::write(fd, line.data(), line.size());
}

// Runs `body` in a child, which reports on the file it is given; returns the first line of
// that report once the child has ended.
std::string ReportOfChild(const std::function<void(int)>& body) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        body(report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string line = ReadLine(report[0]);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    return line;
}

}  // namespace

TEST(StaleDirectories, OnlyOurOwnWhoseMarkIsFreeGoAndThoseGoWhole) {
    const ScratchBase base;
    const fs::path outside = base.path / "outside";
    fs::create_directory(outside);
    Write(outside / "keep.txt", "mine");
    // Held as a living owner holds it: an open file of its own, so that the clean-up's
    // attempt on it fails as it would against another process.
    int held = -1;

    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool kept;
    } cases[] = {
        {"tolvex-gone01", [](auto& b) { LeftBehind(b, "tolvex-gone01"); }, false},
        {"tolvex-tree01",  // subfolders go; links go as links, a link to a folder too
         [&](auto& b) {
             const fs::path dir = LeftBehind(b, "tolvex-tree01");
             fs::create_directories(dir / "sub" / "deeper");
             Write(dir / "sub" / "deeper" / "x.wav", "RIFF");
             fs::create_symlink(outside / "keep.txt", dir / "sub" / "file-link");
             fs::create_directory_symlink(outside, dir / "folder-link");
         },
         false},
        // The pid in the mark is only for people: a mark no one holds is free even when it
        // names a process that lives (ours), and one that is held is kept though it names
        // a process long gone.
        {"tolvex-self01", [](auto& b) { LeftBehind(b, "tolvex-self01", ::getpid()); }, false},
        {"tolvex-held01",
         [&](auto& b) {
             held = ::open((LeftBehind(b, "tolvex-held01") / kOwnerMarkName).c_str(), O_RDONLY);
             ASSERT_EQ(::flock(held, LOCK_EX), 0);
         },
         true},
        // Being made this moment, or not ours: no mark, no judgement.
        {"tolvex-nomark",
         [](auto& b) {
             fs::create_directory(b / "tolvex-nomark");
             Write(b / "tolvex-nomark" / "owner:new", "");
         },
         true},
        // An older version's mark, which it never locked.
        {"tolvex-oldpid",
         [](auto& b) {
             fs::create_directory(b / "tolvex-oldpid");
             Write(b / "tolvex-oldpid" / "owner:pid", std::to_string(GonePid()) + " 1\n");
         },
         true},
        {"tolvex-marklk",  // a link is no mark
         [&](auto& b) {
             fs::create_directory(b / "tolvex-marklk");
             fs::create_symlink(outside / "keep.txt", b / "tolvex-marklk" / kOwnerMarkName);
         },
         true},
        {"tolvex-deep01",  // deeper than a clean-up walks: not at all, its mark kept
         [](auto& b) {
             fs::path dir = LeftBehind(b, "tolvex-deep01");
             for (int i = 0; i < 40; ++i) dir /= "d";
             fs::create_directories(dir);
         },
         true},
        {"tolvex-short", [](auto& b) { LeftBehind(b, "tolvex-short"); }, true},
        {"tolvex-linked",  // a link by the name is not followed
         [](auto& b) {
             fs::create_directory_symlink(LeftBehind(b, "elsewhere"), b / "tolvex-linked");
         },
         true},
    };
    for (const auto& c : cases) c.make(base.path);
    // Another user's directory, where we can make one: root can.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        LeftBehind(base.path, "tolvex-other1");
        ASSERT_EQ(::chown((base.path / "tolvex-other1").c_str(), 65534, 65534), 0);
    }
    const std::set<std::string> deepBefore = Tree(base.path / "tolvex-deep01");

    EXPECT_EQ(RemoveStaleDirectories(base.path.string()), 3);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(base.path / c.name)), c.kept) << c.name;
    EXPECT_EQ(Tree(outside), (std::set<std::string>{"keep.txt"}));
    EXPECT_TRUE(fs::exists(base.path / "elsewhere" / "music.mp3"));
    EXPECT_TRUE(fs::exists(base.path / "tolvex-held01" / "music.mp3"));
    EXPECT_EQ(Tree(base.path / "tolvex-deep01"), deepBefore);
    EXPECT_EQ(fs::exists(base.path / "tolvex-other1"), asRoot) << "another user's is kept";

    // Let go, the held one is free and goes at the next clean-up.
    ::close(held);
    EXPECT_EQ(RemoveStaleDirectories(base.path.string()), 1);
    EXPECT_FALSE(fs::exists(base.path / "tolvex-held01"));
}

TEST(DirectoryTree, ATreeGoesWholeWithinItsLimitsOrNotAtAll) {
    const ScratchBase base;
    const fs::path outside = base.path / "outside", dir = base.path / "tree";
    fs::create_directories(outside);
    Write(outside / "keep.txt", "mine");
    // Five entries, two levels of folders under the top.
    const auto make = [&] {
        fs::create_directories(dir / "a" / "b");
        Write(dir / "mark", "");
        Write(dir / "a" / "b" / "c.txt", "c");
        fs::create_directory_symlink(outside, dir / "link");
    };
    const struct {
        int depth;
        long entries;
        bool whole;
    } cases[] = {{2, 5, true}, {1, 5, false}, {2, 4, false}, {16, 100'000, true}};
    for (const auto& c : cases) {
        fs::remove_all(dir);
        make();
        const std::set<std::string> before = Tree(dir);
        const TFileHandle fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY));
        TTreeLimits limits{.depth = c.depth, .entries = c.entries};
        EXPECT_EQ(EmptyDirectoryTree(fd, "mark", limits), c.whole) << c.depth << " " << c.entries;
        EXPECT_EQ(Tree(dir), c.whole ? std::set<std::string>{"mark"} : before)
            << c.depth << " " << c.entries;
        EXPECT_EQ(Tree(outside), (std::set<std::string>{"keep.txt"}));
    }
}

TEST(StaleDirectories, ALivingOwnersDirectoryIsKeptAndAKilledOnesGoes) {
    const ScratchBase base;
    fs::path mine;
    {
        TPrivateDirectory dir(base.Bases());
        mine = dir.Path();
        std::ifstream in(mine / kOwnerMarkName);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  std::to_string(getpid()) + "\n");
        // Killed with a subfolder in its directory, which must not keep it from going.
        const fs::path killed = ReportOfChild([&](int report) {
            const TPrivateDirectory other(base.Bases());
            fs::create_directories(fs::path(other.Path()) / "sub");
            Write(fs::path(other.Path()) / "sub" / "x.wav", "RIFF");
            WriteLine(report, other.Path());
            ::raise(SIGKILL);
        });
        ASSERT_TRUE(fs::exists(killed / "sub" / "x.wav"));

        EXPECT_EQ(RemoveStaleDirectories(base.path.string()), 1);
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_TRUE(fs::exists(mine / kOwnerMarkName));
    }
    EXPECT_TRUE(fs::is_empty(base.path)) << "removed whole, its mark with it";
}

// The owner of a directory in another PID namespace, with a /proc of its own, as a sandbox
// that shares the temporary directory has: its pid means nothing here, nor ours there.
TEST(StaleDirectories, OwnersInAnotherPidNamespaceKeepEachOthersDirectories) {
    const ScratchBase base;
    const TPrivateDirectory mine(base.Bases());
    LeftBehind(base.path, "tolvex-dead01");
    int report[2], hold[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(hold[1]);
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            WriteLine(report[1], "skip");
            ::_exit(0);
        }
        const pid_t inside = ::fork();
        if (inside == 0) {
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                WriteLine(report[1], "skip");
                ::_exit(0);
            }
            // A start in there: the clean-up, then a directory of its own, held until the
            // test lets go; then it ends without unwinding.
            const int removed = RemoveStaleDirectories(base.path.string());
            const TPrivateDirectory theirs(base.Bases());
            WriteLine(report[1], std::to_string(::getpid()) + " " + std::to_string(removed) + " " +
                                     theirs.Path());
            ReadLine(hold[0]);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(inside, &status, 0);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(hold[0]);
    std::istringstream line(ReadLine(report[0]));
    ::close(report[0]);
    std::string pid;
    int removed = -1;
    fs::path theirs;
    line >> pid >> removed >> theirs;
    const auto end = [&] {
        ::close(hold[1]);
        ::waitpid(child, nullptr, 0);
    };
    if (pid == "skip" || pid.empty()) {
        end();
        GTEST_SKIP() << "no PID namespace can be made here";
    }

    EXPECT_EQ(pid, "1") << "the first process of its namespace";
    EXPECT_EQ(removed, 1) << "the dead owner's directory goes from in there";
    EXPECT_FALSE(fs::exists(base.path / "tolvex-dead01"));
    EXPECT_TRUE(fs::exists(fs::path(mine.Path()) / kOwnerMarkName)) << "ours is kept there";
    EXPECT_EQ(RemoveStaleDirectories(base.path.string()), 0);
    EXPECT_TRUE(fs::exists(theirs / kOwnerMarkName)) << "theirs is kept here";
    end();
    EXPECT_EQ(RemoveStaleDirectories(base.path.string()), 1) << "once its owner has ended";
    EXPECT_FALSE(fs::exists(theirs));
}
