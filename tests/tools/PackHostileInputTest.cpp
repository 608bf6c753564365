// tolvex-pack given files that are not what they claim: FIFOs, devices, settings nested
// without end or holding numbers no setting can take. Each is refused at once, naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PackFixture.h"

namespace {

// Two table-driven tests run the packer through the fixture's shell helpers and judge each run by
// its exit status, its stderr text and what it leaves in the test's folder. The first puts a FIFO
// or an endless device where an input file belongs, under a time limit, with Built supplying a
// real saver file for the import row. The second writes JSON settings files that must be refused,
// then builds once with values at the ends of their ranges and reads them back with Inspect.
class PackHostileInputTest : public PackToolTest {
  protected:
    // A hang fails the case instead of stopping the whole test program.
    ToolRun PackWithin(const std::string& args) { return Pack(args, "timeout 20 "); }

    // Uses EXPECT because ASSERT cannot return from a non-void function; after a failed build the
    // path still comes back, naming a file that may not exist.
    std::string Built() {
        const ToolRun run = Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg"));
        EXPECT_EQ(run.status, 0) << run.err;
        return Path("show");
    }
};

TEST_F(PackHostileInputTest, EveryOutsideFileThatIsNoRegularFileIsRefusedAtOnce) {
    // With no writer on the FIFO, a plain blocking open for reading waits forever, so the tool has
    // to check the file's type before it opens it.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::string show = Built();
    const std::string fifo = Path("fifo");
    // The picture here is a good one, so a refusal can only come from the option each row appends.
    const std::string out = "build -o " + Path("out") + " --picture " + Path("sunset.jpg");
    const struct {
        std::string args;
        std::string file;
    } cases[] = {
        {out + " --settings " + fifo, fifo},
        {out + " --settings /dev/zero", "/dev/zero"},
        {out + " --saver " + fifo, fifo},
        {out + " --saver /dev/zero", "/dev/zero"},
        {out + " --sound /dev/zero", "/dev/zero"},
        {out + " --flash " + fifo, fifo},
        {"build -o " + Path("out") + " --picture " + fifo, fifo},
        {"build -o " + Path("out") + " --picture /dev/zero", "/dev/zero"},
        {"import " + fifo + " -o " + Path("out"), fifo},
        {"import " + show + " -o " + Path("out") + " --saver /dev/zero", "/dev/zero"},
        {"inspect " + fifo, fifo},
        {"extract " + fifo + " " + Path("parts"), fifo},
    };
    for (const auto& c : cases) {
        // Taken anew for each case. Run deletes its stderr.txt before returning, so a name that
        // differs afterwards is the tool's leftover, such as a partial "out".
        const auto before = Listing(dir_);
        const ToolRun run = PackWithin(c.args);
        // A hang fails here too: timeout exits with 124 when it has to stop the program, not 1.
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
        EXPECT_EQ(Listing(dir_), before) << c.args;
    }
}

TEST_F(PackHostileInputTest, SettingsFilesOutOfBoundsAreRefusedNamingTheFileAndTheSetting) {
    // Several rows sit just past a limit. 18446744073709551615 is 2^64-1, which would become -1 if
    // cut to 32 bits, so the message must show the number as written. 1e400 is beyond what a
    // double holds and counts as a parse error, not a range error.
    const struct {
        const char* name;
        std::string json;
        std::string message;
    } cases[] = {
        {"deep", std::string(80000, '[') + std::string(80000, ']'), "nested deeper than 32"},
        {"deep-value", R"({"Interval": )" + std::string(80000, '[') + std::string(80000, ']') + "}",
         "nested deeper than 32"},
        {"deep-short",
         R"({"Interval": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
         "nested deeper than 32"},
        {"wrapped", R"({"Interval": 18446744073709551615})",
         "Interval: 18446744073709551615 is out of range (0..2147483647)"},
        {"negative", R"({"Interval": -5})", "Interval: -5 is out of range (0..2147483647)"},
        {"below", R"({"HookSize": -2147483649})",
         "HookSize: -2147483649 is out of range (-2147483648..2147483647)"},
        {"height", R"({"TextFont": {"Height": -2001}})",
         "TextFont.Height: -2001 is out of range (-2000..2000)"},
        {"colour", R"({"Background": 99999999999})",
         "Background: 99999999999 is out of range (0..4294967295)"},
        {"charset", R"({"TextFont": {"Charset": 256}})",
         "TextFont.Charset: 256 is out of range (0..255)"},
        {"fraction", R"({"Interval": 2.5})", "Interval: 2.5 is not an integer"},
        {"object", R"({"Interval": {"a": [1, 2]}})", "Interval: an object is no value"},
        {"overflow", R"({"Interval": 1e400})", "not valid JSON"},
        {"broken", R"({"Interval": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string file = Path(std::string(c.name) + ".json");
        Write(std::string(c.name) + ".json", c.json);
        const ToolRun run = Pack("build -o " + Path("out") + " --picture " + Path("sunset.jpg") +
                                 " --settings " + file);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        EXPECT_TRUE(run.err.starts_with("tolvex-pack: " + file + ": ")) << c.name << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << run.err;
        // The "deep" input alone is 160000 characters, so the message cannot quote the offending
        // text in full.
        EXPECT_LT(run.err.size(), 400u) << c.name;
        // Holds for each row only because no earlier one built "out"; the build that succeeds has
        // to stay after the loop.
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << c.name;
    }

    // The ends of each range are values.
    Write(
        "ends.json",
        R"({"Interval": 2147483647, "HookSize": -2147483648, "SoundRandom": 3, "Background": 4294967295,
              "TextFont": {"Charset": 255}})");
    const ToolRun run = Pack("build -o " + Path("out") + " --picture " + Path("sunset.jpg") +
                             " --settings " + Path("ends.json"));
    // Stops here on failure, since Inspect would have no file to read and its JSON parse would
    // throw.
    ASSERT_EQ(run.status, 0) << run.err;
    // Read back from the built file, so the values must survive being stored, not just pass the
    // range check.
    const auto settings = Inspect("out")["Settings"];
    EXPECT_EQ(settings["Interval"], 2147483647);
    EXPECT_EQ(settings["HookSize"], -2147483648LL);
    EXPECT_EQ(settings["SoundRandom"], 3);
    // As a signed 32-bit number this would read back as -1, hence the 64-bit literal.
    EXPECT_EQ(settings["Background"], 4294967295LL);
    EXPECT_EQ(settings["TextFont"]["Charset"], 255);
}

}  // namespace
