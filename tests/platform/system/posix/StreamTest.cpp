/*
 * Checks the streams and the whole-file reader through the contract their callers lean on: short
 * reads are counted, exact reads throw, and refusals carry a fixed text or the file's path. The
 * string stream shows the rules on a few bytes; the file stream is then held against an in-memory
 * copy at random places. Files made for the tests stand under /tmp and go when the test ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "platform/system/Stream.h"

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The multiplier alone would repeat the bytes after 256; the slow i / 251 term breaks that, so
    // a read from a place 256 bytes off shows: byte 0 is 0, byte 256 is (1792 + 1) & 0xFF = 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class TempFile {
  public:
    explicit TempFile(const std::string& bytes) {
        // mkstemp writes the chosen name over the X's, so the array must be writable and is copied
        // only after the call.
        char name[] = "/tmp/tolvex-stream-XXXXXX";
        const int fd = ::mkstemp(name);
        path_ = name;
        ::close(fd);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a test opens it.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

void ExpectStreamReadError(const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

TEST(Stream, ShortReadsCountWhileReadBufferRefusesThem) {
    TStringStream stream("abcdef");
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    EXPECT_EQ(stream.Remaining(), 2);
    EXPECT_EQ(stream.Read(buffer, 8), 2u);
    EXPECT_EQ(stream.Read(buffer, 8), 0u);

    stream.Seek(3);
    ExpectStreamReadError([&] { stream.ReadBuffer(buffer, 4); });
    // Counted from the end, so this gives 4 wherever the refused read left the position.
    stream.Seek(-2, TSeekOrigin::soEnd);
    EXPECT_EQ(stream.ReadBytes(2), "ef");
}

TEST(Stream, PositionsBeforeTheStartAndLengthsBeyondTheEndAreRefused) {
    TStringStream stream("abc");
    // None of the four refusals may move the position: the seek by 10 from the current place below
    // must give exactly 10.
    ExpectStreamReadError([&] { stream.Seek(-1); });
    ExpectStreamReadError([&] { stream.Seek(-4, TSeekOrigin::soEnd); });
    ExpectStreamReadError([&] { stream.ReadBytes(4); });
    ExpectStreamReadError([&] { stream.ReadBytes(-1); });
    // Past the end is a place to be, with nothing to read.
    EXPECT_EQ(stream.Seek(10, TSeekOrigin::soCurrent), 10);
    EXPECT_EQ(stream.Remaining(), 0);
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 0u);
}

TEST(FileStream, ReadsTheSameBytesAsTheFileHoldsAtAnyPositionAndSize) {
    // Larger than the read buffer, so that reads cross and bypass it.
    const std::string bytes = Pattern(100000);
    TempFile file(bytes);
    TFileStream stream(file.Path());
    ASSERT_EQ(stream.Size(), static_cast<std::int64_t>(bytes.size()));

    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        const std::size_t at = rng() % bytes.size();
        // Every tenth read is up to 39999 bytes long, the others under 300; near the end Read and
        // substr both stop at the last byte.
        const std::size_t count = i % 10 == 0 ? rng() % 40000 : rng() % 300;
        stream.Seek(static_cast<std::int64_t>(at));
        std::string got(count, '\0');
        got.resize(stream.Read(got.data(), count));
        ASSERT_EQ(got, bytes.substr(at, count)) << "at " << at << " count " << count;
        ASSERT_EQ(stream.Position(), static_cast<std::int64_t>(at + got.size()));
    }
}

TEST(FileStream, UnopenableFilesNameTheirPath) {
    for (const std::string path : {"/nonexistent/tolvex-file", "/tmp"}) {
        try {
            TFileStream stream(path);
            ADD_FAILURE() << path << " opened";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// Every outside file is read through ReadWholeFile: what is not a regular file of a sane size
// must be refused at once, naming the path and the cause, never waited on or read without end.
TEST(ReadWholeFile, RefusesWhatIsNotABoundedRegularFile) {
    const TempFile small(Pattern(1000));
    // A size equal to the limit passes; a limit one byte lower refuses the same file in the first
    // case below.
    EXPECT_EQ(ReadWholeFile(small.Path(), 1000), Pattern(1000));

    char folder[] = "/tmp/tolvex-fifo-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::uint64_t limit;
        std::string cause;
    };
    const Case cases[] = {
        {small.Path(), 999, "too large (1000 bytes, at most 999 expected)"},
        {fifo, kTextFileLimit, "not a regular file"},
        {"/dev/zero", kTextFileLimit, "not a regular file"},
        {"/tmp", kTextFileLimit, "Is a directory"},
        {"/nonexistent/tolvex-file", kTextFileLimit, "No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            ReadWholeFile(c.path, c.limit);
            ADD_FAILURE() << c.path << " was read";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.path + ": " + c.cause);
        }
    }
    // The stream of the saver file must not wait on a FIFO either.
    EXPECT_THROW(TFileStream stream(fifo), Exception);
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

TEST(OwnExecutablePath, NamesThisTestProgram) {
    const std::string path = OwnExecutablePath();
    EXPECT_TRUE(path.starts_with("/"));
    // Opening the path shows that it leads to a real file, not only that it looks like one.
    EXPECT_EQ(TFileStream(path).Size() > 0, true);
    EXPECT_NE(path.find("test_system"), std::string::npos) << path;
}

}  // namespace
