#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

class PackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tolvex-pack-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write("sunset.jpg", EncodeJpeg(*MakePhotoLike(64, 48, 1)));
        Write("map.bmp", EncodeBmp(*MakeGradient(30, 20)));
        Write("logo.bmp", EncodeBmp(*MakeSolid(16, 16, 0x00FFFF)));
        Write("tune.ogg", "OggS not really music");
        Write("clip.swf", "FWS");
        Write("notes.jpg", "this is text, not a picture");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    ToolRun Pack(const std::string& args) {
        const std::string err = Path("stderr.txt");
        const std::string command =
            std::string(TOLVEX_BIN_DIR) + "/tolvex-pack " + args + " 2>" + err;
        ToolRun run{-1, {}, {}};
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        run.status = WEXITSTATUS(::pclose(pipe));
        std::ifstream in(err);
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

    Json Inspect(const std::string& file) {
        const ToolRun run = Pack("inspect " + Path(file));
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out);
    }

    fs::path dir_;
};

TEST_F(PackTest, BuildsWhatInspectReadsBack) {
    const ToolRun run =
        Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg") + " --picture " +
             Path("map.bmp") + " --sound " + Path("tune.ogg") + " --flash " + Path("clip.swf") +
             " --logo " + Path("logo.bmp") + " --set Interval=8000 --set 'Text=Caf\xC3\xA9 night'" +
             " --set TextFont.Size=12 --set TextFont.Color=clRed");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::status(Path("show")).permissions() != fs::perms::none &&
                (fs::status(Path("show")).permissions() & fs::perms::owner_exec) !=
                    fs::perms::none);

    const Json json = Inspect("show");
    const Json& pictures = json["Pictures"];
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]["Graphic"], "TJPEGImage");
    EXPECT_EQ(pictures[0]["Width"], 64);
    EXPECT_EQ(pictures[1]["Graphic"], "TBitmap");
    EXPECT_EQ(pictures[1]["Height"], 20);
    // The first picture opens the content block.
    EXPECT_EQ(pictures[0]["Offset"], json["ContentStart"]);
    EXPECT_EQ(json["Logo"]["Graphic"], "TBitmap");
    EXPECT_EQ(json["Sounds"][0]["FileName"], "tune.ogg");
    EXPECT_EQ(json["Sounds"][0]["Size"], 21);
    EXPECT_EQ(json["Flash"][0]["FileName"], "clip.swf");

    const Json& settings = json["Settings"];
    EXPECT_EQ(settings["Interval"], 8000);
    EXPECT_EQ(settings["Text"], "Caf\xC3\xA9 night");
    EXPECT_EQ(settings["TextFont"]["Height"], -16);
    EXPECT_EQ(settings["TextFont"]["Color"], 0x0000FF);
    EXPECT_EQ(settings["PicFileNamesCommaList"], "sunset.jpg,map.bmp");
    EXPECT_EQ(settings["LogoFileName"], "logo.bmp");
}

TEST_F(PackTest, DefaultsGiveTheShowAUserExpects) {
    ASSERT_EQ(Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg")).status, 0);
    const Json settings = Inspect("show")["Settings"];
    EXPECT_EQ(settings["Ver"], "photo");
    EXPECT_EQ(settings["Interval"], 5000);
    EXPECT_EQ(settings["lExitKeyPress"], true);
    EXPECT_EQ(settings["lExitMouseClick"], true);
    EXPECT_EQ(settings["lExitMouseMove"], true);
    EXPECT_EQ(settings["lRandomStyle"], true);
    EXPECT_EQ(settings["Background"], 0);
    const std::string effects = settings["EffectCommaList"];
    EXPECT_TRUE(effects.starts_with("1,2,3,")) << effects;
    EXPECT_TRUE(effects.ends_with(",126,127")) << effects;
}

TEST_F(PackTest, BadInputsFailClearlyAndLeaveNoFile) {
    const std::string out = " -o " + Path("show");
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--picture " + Path("missing.jpg"), "missing.jpg"},
        {"--picture " + Path("notes.jpg"), "not a valid picture"},
        {"--picture " + Path("tune.ogg"), "must be .jpg, .jpeg or .bmp"},
        {"--set NoSuchThing=1", "NoSuchThing"},
        {"--set lStretch=perhaps", "lStretch"},
        {"--set PicCommaList=1,2", "filled in by tolvex-pack"},
        {"--saver " + Path("missing-program"), "missing-program"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Pack("build" + out + " " + c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_TRUE(run.err.starts_with("tolvex-pack: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("show"))) << c.args;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 7)
            << "a temporary file was left behind by " << c.args;
    }
}

TEST_F(PackTest, InspectReportsTheReadersMessages) {
    Write("short", "tiny");
    ToolRun run = Pack("inspect " + Path("short"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("tolvex-pack: ")) << run.err;

    // A program image without content: the settings offset 0 does not point at a stream.
    Write("bare", std::string(100, 'x') + std::string(40, ' '));
    run = Pack("inspect " + Path("bare"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tolvex-pack: Invalid stream format\n");

    // A damaged picture is reported in its entry; the rest of the file still reads.
    ASSERT_EQ(Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg") + " --picture " +
                   Path("map.bmp"))
                  .status,
              0);
    const Json before = Inspect("show");
    const long second = before["Pictures"][1]["Offset"];
    std::fstream file(Path("show"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(second);
    file.write("XPF0", 4);
    file.close();
    const Json after = Inspect("show");
    EXPECT_EQ(after["Pictures"][0]["Graphic"], "TJPEGImage");
    EXPECT_EQ(after["Pictures"][1]["Error"], "Invalid stream format");
}

}  // namespace
