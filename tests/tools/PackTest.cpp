/*
 * Tests the `build`, `inspect` and `settings` commands of tolvex-pack from the outside, by exit
 * status, messages and the JSON that `inspect` prints. Most tests build a saver and compare what
 * `inspect` reads back; those for bad input also compare the folder's listing before and after.
 * Where `build` would not produce the content wanted, such as a picture list naming one stream
 * many times, WriteSaver writes the file directly through TContentBuilder. InspectCountingReads
 * then returns the parsed JSON along with the tool's count of streams read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <zlib.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "PackFixture.h"
#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

class PackTest : public PackToolTest {
  protected:
    void SetUp() override {
        PackToolTest::SetUp();
        // The name promises a JPEG and the content breaks the promise, so the tool has to fail on
        // the data, not on the extension.
        Write("notes.jpg", "this is text, not a picture");
    }

    // A saver file holding `pictures` (image streams) and `logo` if not empty. When `order`
    // is not empty it makes the picture list: indexes into `pictures`, one past them for the
    // logo, -1 for offset 0 (where the program lies). Returns the offsets of the pictures
    // and then the logo's.
    std::vector<std::int64_t> WriteSaver(const std::string& name,
                                         const std::vector<std::string>& pictures,
                                         const std::vector<int>& order = {},
                                         const std::string& logo = "") {
        std::ofstream out(Path(name), std::ios::binary);
        // This text takes the program's place at the start of the file, so offset 0 points at
        // something that is not an image stream.
        TContentBuilder builder(out, "not really a program");
        // Texts that JSON must escape, for the layout check of InspectCountingReads.
        builder.Settings.Text = "say \"hi\" \\ \t caf\u00E9 \x01/";
        builder.Settings.Title = "say \"hi\"";
        builder.Settings.Author = "back\\slash";
        for (const auto& picture : pictures) builder.AddPicture(picture, "p.jpg");
        if (!logo.empty()) builder.AddLogo(logo, "logo.bmp");
        std::vector<std::int64_t> offsets;
        // The builder keeps the offsets as text in the picture list; they are collected here
        // because the list may be cleared below.
        for (const auto item : builder.Settings.PicCommaList)
            offsets.push_back(std::stoll(std::string(item)));
        // Added with or without a logo, so its index is `pictures.size()` in either case.
        offsets.push_back(builder.Settings.LogoFilePosition);
        // With an empty `order` the builder's own list stays: each picture once, in the order
        // added.
        if (!order.empty()) builder.Settings.PicCommaList.clear();
        // With pictures at 20 and 900, an order of {1, -1, 0} gives the list 900,0,20. An index
        // may come up as often as the caller likes.
        for (const int i : order)
            builder.Settings.PicCommaList.push_back(std::to_string(i < 0 ? 0 : offsets[i]));
        // The list has to be final by now: it is part of the settings that the tests read back
        // from the file.
        builder.Finish();
        return offsets;
    }

    // Inspects with the stream count on, and checks the JSON is laid out as a whole
    // document dumped with an indent of 2 would be.
    Json InspectCountingReads(const std::string& file, std::string& reads) {
        const ToolRun run = Pack("inspect --count-reads " + Path(file));
        EXPECT_EQ(run.status, 0) << run.err;
        // ordered_json keeps the keys in the order they were printed, so parsing and dumping gives
        // the same text only if indentation, escapes and line breaks already match. The plain Json
        // type would sort the keys and never compare equal to an unsorted document.
        EXPECT_EQ(nlohmann::ordered_json::parse(run.out).dump(2) + "\n", run.out);
        // The count comes on the error output and so does not disturb the JSON on the standard
        // output.
        reads = run.err;
        return Json::parse(run.out);
    }
};

TEST_F(PackTest, BuildsWhatInspectReadsBack) {
    // The options cover each kind of content once, plus settings of several types: a number, a
    // text with a non-ASCII letter in UTF-8, and two fields inside the font.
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
    // Sounds are listed by file name without the folder, though the command line gave full paths.
    EXPECT_EQ(json["Sounds"][0]["FileName"], "tune.ogg");
    EXPECT_EQ(json["Sounds"][0]["Size"], 21);
    EXPECT_EQ(json["Flash"][0]["FileName"], "clip.swf");

    const Json& settings = json["Settings"];
    EXPECT_EQ(settings["Interval"], 8000);
    EXPECT_EQ(settings["Text"], "Caf\xC3\xA9 night");
    // The size in points becomes a negative height in pixels at 96 to the inch: 12 * 96 / 72 = 16.
    EXPECT_EQ(settings["TextFont"]["Height"], -16);
    EXPECT_EQ(settings["TextFont"]["Color"], 0x0000FF);
    // Pictures keep the order of the command line, and the logo is not counted among them.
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
    // A caption that can be read on photos: white, a thirtieth of a 1080-line screen.
    EXPECT_EQ(settings["TextFont"]["Color"], 0xFFFFFF);
    EXPECT_EQ(settings["TextFont"]["Height"], -36);
    // By default the styles run from 1 to 127. Style 0 is left out here, although `--set
    // EffectCommaList` accepts it as a number.
    const std::string effects = settings["EffectCommaList"];
    EXPECT_TRUE(effects.starts_with("1,2,3,")) << effects;
    EXPECT_TRUE(effects.ends_with(",126,127")) << effects;
}

TEST_F(PackTest, PlainOptionsAndColoursSetWhatTheySay) {
    // Some values are derived. A caption is a thirtieth of the screen height, so 2160 lines give
    // -72, but a size of 20 wins over that and gives 20 * 96 / 72, rounded to -27. 2.5 seconds are
    // stored as 2500 milliseconds. In `fade,wipe-left,5-7` the names stand for 118 and 5, and the
    // range then adds just 6 and 7, as 5 is already listed.
    const struct {
        std::string args;
        std::string setting;  // a path into the settings, '/' between levels
        // Colours given as `#` read red first and are turned round for storage, so `#336699`
        // becomes 0x996633. The `$` form is already in stored order and is taken as it stands.
        Json value;
    } cases[] = {
        {"--title 'Summer 26'", "/Title", "Summer 26"},
        {"--author Ana", "/Author", "Ana"},
        {"--caption 'At sea'", "/Text", "At sea"},
        {"--caption-size 20", "/TextFont/Size", 20},
        {"--max-size 3840x2160", "/TextFont/Height", -72},  // the caption follows the screen
        {"--caption-size 20 --max-size 3840x2160", "/TextFont/Height", -27},
        {"--interval 2.5", "/Interval", 2500},
        {"--interval 0", "/Interval", 0},
        {"--shuffle", "/lRandomPic", true},
        {"--styles fade,wipe-left,5-7", "/EffectCommaList", "118,5,6,7"},
        {"--styles curve --set EffectCommaList=1", "/EffectCommaList", "1"},  // --set comes last
        // Colours: the record keeps blue in the high byte, so red is 0x0000FF.
        {"--background '#FF0000'", "/Background", 0x0000FF},
        {"--background '#336699'", "/Background", 0x996633},
        {"--background red", "/Background", 0x0000FF},
        {"--background SlateGray", "/Background", 0x908070},
        {"--background clBlue", "/Background", 0xFF0000},
        {"--background '$00FF0000'", "/Background", 0xFF0000},
        {"--caption-colour '#ffffff'", "/TextFont/Color", 0xFFFFFF},
        {"--caption-color navy", "/TextFont/Color", 0x800000},
        {"--set TextFont.Color=gold", "/TextFont/Color", 0x00D7FF},
    };
    for (const auto& c : cases) {
        // Every round builds to the same path, so this also relies on `build` replacing an
        // existing saver.
        const ToolRun run =
            Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg") + " " + c.args);
        ASSERT_EQ(run.status, 0) << c.args << ": " << run.err;
        EXPECT_EQ(Inspect("show")["Settings"][Json::json_pointer(c.setting)], c.value) << c.args;
    }
}

// Every setting a saver file stores, with a line of meaning, in the table and the manual page.
TEST_F(PackTest, SettingsTableHasEverySettingWithItsMeaningAndRange) {
    // The list of names comes from a built file, not from this test: a setting that is newly
    // stored but missing from the table or the manual page fails here without anyone editing the
    // test.
    ASSERT_EQ(Pack("build -o " + Path("show") + " --picture " + Path("sunset.jpg")).status, 0);
    std::vector<std::string> paths;
    const Json stored = Inspect("show")["Settings"];
    for (const auto& [name, value] : stored.items()) {
        if (!value.is_object()) paths.push_back(name);
        // Settings nest one level deep here; the fields of an object become dotted names such as
        // `TextFont.Color`, the form `--set` takes.
        if (value.is_object())
            for (const auto& [inner, ignored] : value.items()) paths.push_back(name + "." + inner);
    }
    // Keeps the loop below from passing without checking anything, should the JSON come back
    // nearly empty.
    ASSERT_GT(paths.size(), 40u);

    const ToolRun run = Pack("settings");
    ASSERT_EQ(run.status, 0) << run.err;
    // The manual page is looked for beside the folder of the programs, so it must have been built
    // before this test runs.
    const std::string man = ReadFile(std::string(TOLVEX_BIN_DIR) + "/../man/tolvex-pack.1");
    // Each row: the name, then a line of meaning; below, type, default and allowed values.
    const auto row = [&](const std::string& path) {
        // The line break before and the blank after make the name match whole: `Text` does not
        // find the row of `TextFont.Size`.
        const std::size_t at = run.out.find("\n" + path + " ");
        if (at == std::string::npos) return std::string();
        // The inner search finds the end of the name's line, the outer one the end of the line
        // below, so the result is both lines without the last break. If the output ends there
        // without a break, substr takes the rest.
        const std::size_t end = run.out.find('\n', run.out.find('\n', at + 1) + 1);
        return run.out.substr(at + 1, end - at - 1);
    };
    for (const auto& path : paths) {
        const std::string text = row(path);
        EXPECT_NE(text, "") << path << " is missing from the table";
        // A meaning: more than the name and the type line.
        EXPECT_GT(text.substr(0, text.find('\n')).size(), path.size() + 10) << text;
        EXPECT_NE(man.find(".B " + path + "\n"), std::string::npos)
            << path << " not in the man page";
    }
    // A sample of each type's wording. The default size 27 agrees with the default height of -36
    // checked above, since 27 * 96 / 72 = 36.
    const std::pair<const char*, const char*> expected[] = {
        {"Interval", "integer, default 5000; 0 or more"},
        {"SoundRandom", "integer, default 0; 0..3"},
        {"LogoLayout", "integer, default 0; 0..4"},
        {"Background", "colour, default clBlack; #RRGGBB"},
        {"TextFont.Color", "colour, default clWhite"},
        {"TextFont.Size", "integer, default 27; 1..1500"},
        {"lRandomPic", "flag, default False; True, False"},
        {"TextFont.Style", "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"},
        {"TextFont.Pitch", "fpDefault, fpVariable, fpFixed"},
    };
    for (const auto& [path, words] : expected)
        EXPECT_NE(row(path).find(words), std::string::npos) << row(path);
    EXPECT_NE(man.find("integer, default 5000; 0 or more."), std::string::npos);
}

// A PNG whose header claims `width` x `height` pixels, with almost no pixel data.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto big = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        // The checksum covers type and data together, while the length in front counts the data
        // alone. Both must be right, or the file could be refused as damaged before its size is
        // looked at.
        const std::string body = type + data;
        return big(static_cast<std::uint32_t>(data.size())) + body +
               big(static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    // 8-bit RGB; the data is the zlib stream of one empty row.
    const std::string header = big(width) + big(height) + std::string("\x08\x02\0\0\0", 5);
    // The length is given because the bytes include zeros, at which a plain C string would end;
    // the header above needs it for the same reason.
    const std::string data("\x78\x9C\x63\x00\x00\x00\x01\x00\x01", 9);
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", "");
}

TEST_F(PackTest, BadInputsFailClearlyAndLeaveNoFile) {
    // Left empty, it serves twice: as an output path that is a directory and as a picture folder
    // with nothing in it.
    fs::create_directory(Path("folder"));
    // 100000 x 100000 is ten thousand megapixels, far above the limit of 250, from a file of well
    // under a hundred bytes.
    Write("huge.png", PngClaiming(100000, 100000));
    const std::string out = " -o " + Path("show");
    const std::string picture = " --picture " + Path("sunset.jpg");
    // Each message is a fragment to be found in the error output. Several rows give no picture and
    // still expect the complaint about their setting, so settings have to be checked before the
    // lack of pictures is reported.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {out + " --picture " + Path("missing.jpg"), "missing.jpg"},
        {out + " --picture " + Path("notes.jpg"), "not a valid picture"},
        {out + " --picture " + Path("tune.ogg"), "not a picture format tolvex-pack reads"},
        // The first picture is already written when the second fails.
        {out + picture + " --picture " + Path("notes.jpg"), "notes.jpg: not a valid picture"},
        {out + " --set NoSuchThing=1", "NoSuchThing"},
        {out + " --set lStretch=perhaps", "lStretch"},
        {out + " --set PicCommaList=1,2", "filled in by tolvex-pack"},
        {out + picture + " --saver " + Path("missing-program"), "missing-program"},
        {out, "no pictures"},
        // Refused from its header, before any pixel memory is taken.
        {out + " --picture " + Path("huge.png"), "huge.png: not a valid picture (larger than 250"},
        {out + " --max-size 100x100 --picture " + Path("huge.png"), "larger than 250 megapixels"},
        {out + " --pictures " + Path("no-such-folder"), "no-such-folder"},
        {out + picture + " --logo " + Path("notes.jpg"), "notes.jpg: not a valid picture"},
        {" -o " + Path("folder") + picture, "folder: is a directory"},
        {out + picture + " --settings " + Path("notes.jpg"), "notes.jpg: not valid JSON"},
        // Settings named as people write them, with the nearest real name.
        {out + picture + " --set Colour=red",
         "--set Colour: no such setting; did you mean TextFont.Color?"},
        {out + picture + " --set Intervall=5", "did you mean Interval?"},
        {out + picture + " --set Interval=-5", "--set Interval=-5: Interval: -5 is outside 0.."},
        {out + picture + " --set SoundRandom=4", "SoundRandom: 4 is outside 0..3"},
        {out + picture + " --set TextFont.Color=#12345", "Invalid value \"#12345\""},
        {out + picture + " --interval -5", "--interval -5: expected seconds, 0 or more"},
        {out + picture + " --interval soon", "--interval soon: expected seconds"},
        {out + picture + " --caption-size 0", "--caption-size 0: Size: 0 is outside 1..1500"},
        {out + picture + " --background rouge", "--background rouge: Invalid value"},
        // A style the saver cannot draw would leave the screen black for a whole interval.
        {out + picture + " --set EffectCommaList=5,999",
         "EffectCommaList: 999 is no style; style numbers are 0..127"},
        {out + picture + " --set EffectCommaList=", "EffectCommaList: no transition style"},
        {out + picture + " --styles 128", "--styles 128: \"128\": style numbers are 0..127"},
        {out + picture + " --styles wpe-left", "did you mean wipe-left?"},
        // Sounds by their content, and only our program as the saver.
        {out + picture + " --sound " + Path("sunset.jpg"),
         "sunset.jpg: not a sound file the saver plays (WAV, MP3, OGG, FLAC or MIDI)"},
        {out + picture + " --saver /bin/ls", "/bin/ls: not the tolvex saver program"},
        {out + picture + " --saver " + std::string(TOLVEX_BIN_DIR) + "/tolvex-pack",
         "tolvex-pack: not the tolvex saver program"},
        {out + picture + " --saver " + Path("sunset.jpg"), "not the tolvex saver program"},
        {out + " --pictures " + Path("folder"), "no pictures in " + Path("folder") + "\n"},
    };
    for (const auto& c : cases) {
        // Taken anew for each row, so a leftover is blamed on the command that made it. It covers
        // the whole folder, so a temporary file under another name is noticed as well as a
        // half-written saver.
        const auto before = Listing(dir_);
        const ToolRun run = Pack("build" + c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        // Together with status 1 the prefix shows that the tool reported the error itself and did
        // not crash.
        EXPECT_TRUE(run.err.starts_with("tolvex-pack: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Listing(dir_), before) << "a file was left behind by " << c.args;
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
    // The place to damage comes from `inspect` itself, so the test does not depend on how long the
    // program or the first picture is.
    const long second = before["Pictures"][1]["Offset"];
    // Opening for both reading and writing keeps the content; an output stream alone would empty
    // the file.
    std::fstream file(Path("show"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(second);
    // Overwrites four bytes at the start of the second picture's stream. Nothing moves, so all the
    // stored offsets still hold.
    file.write("XPF0", 4);
    // Closing writes out the buffered bytes before another process reads the file.
    file.close();
    const Json after = Inspect("show");
    EXPECT_EQ(after["Pictures"][0]["Graphic"], "TJPEGImage");
    EXPECT_EQ(after["Pictures"][1]["Error"], "Invalid stream format");
}

TEST_F(PackTest, InspectNamesEachPictureAsItsDataStoresIt) {
    const struct {
        std::string graphicClass;
        std::string bytes;
        // `nullptr` is JSON null, expected where the stored class is not reported as a graphic:
        // here TMetafile and TSomethingElse. A known class with no data keeps its name and has the
        // size 0 x 0.
        Json graphic;
        int width, height;
    } cases[] = {
        {"TJPEGImage", "", "TJPEGImage", 0, 0},
        {"TMetafile", "", nullptr, 0, 0},
        {"TBitmap", "", "TBitmap", 0, 0},
        {"TJPEGImage", EncodeJpeg(*MakePhotoLike(64, 48, 1)), "TJPEGImage", 64, 48},
        {"TBitmap", EncodeBmp(*MakeGradient(30, 20)), "TBitmap", 30, 20},
        {"TSomethingElse", "", nullptr, 0, 0},
    };
    std::vector<std::string> pictures;
    // No order is passed to WriteSaver, so entry `i` of the JSON belongs to case `i`.
    for (const auto& c : cases) pictures.push_back(WriteImageStream(c.graphicClass, c.bytes));
    WriteSaver("show", pictures);

    std::string reads;
    const Json json = InspectCountingReads("show", reads);
    // Fatal, because the loop below indexes the list by case.
    ASSERT_EQ(json["Pictures"].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Json& entry = json["Pictures"][i];
        EXPECT_EQ(entry["Graphic"], cases[i].graphic) << cases[i].graphicClass << " " << i;
        EXPECT_EQ(entry["Width"], cases[i].width) << i;
        EXPECT_EQ(entry["Height"], cases[i].height) << i;
    }
}

TEST_F(PackTest, InspectReadsEachStreamOnceHoweverOftenItIsNamed) {
    // Two pictures, the logo and the program's own start, named over and over in a mixed
    // order by the picture list.
    std::vector<int> order;
    // Gives 0, 1, 0, 2, 0, 2, -1, 2 and so on: every seventh entry is the program's start, and the
    // others mix the two pictures with index 2, the logo. Neighbours mostly differ, so remembering
    // only the last stream read would not keep the count down.
    for (int i = 0; i < 3000; ++i) order.push_back(i % 7 == 6 ? -1 : (i * 5 / 3) % 3);
    const auto offsets =
        WriteSaver("show",
                   {WriteImageStream("TJPEGImage", EncodeJpeg(*MakePhotoLike(64, 48, 2))),
                    WriteImageStream("TBitmap", EncodeBmp(*MakeGradient(30, 20)))},
                   order, WriteImageStream("TBitmap", EncodeBmp(*MakeSolid(16, 12, 0x00FFFF))));

    std::string reads;
    const Json json = InspectCountingReads("show", reads);
    // Two pictures, the logo and offset 0, for 3000 entries. The failed read at offset 0 counts
    // once too, so failures have to be remembered like successes.
    EXPECT_EQ(reads, "tolvex-pack: 4 streams read\n");
    const Json& pictures = json["Pictures"];
    ASSERT_EQ(pictures.size(), order.size());
    // Indexed by the numbers in `order`, with the logo last.
    const std::pair<int, int> sizes[] = {{64, 48}, {30, 20}, {16, 12}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Json& entry = pictures[i];
        if (order[i] < 0) {
            // The entire entry is compared: a failed one carries its offset and the error and no
            // graphic or size.
            EXPECT_EQ(entry, Json({{"Offset", 0}, {"Error", "Invalid stream format"}})) << i;
            // -1 must not reach the lookups below, where it would index before the start of
            // `offsets` and `sizes`.
            continue;
        }
        EXPECT_EQ(entry["Offset"], offsets[order[i]]) << i;
        EXPECT_EQ(entry["Graphic"], order[i] == 0 ? "TJPEGImage" : "TBitmap") << i;
        EXPECT_EQ(entry["Width"], sizes[order[i]].first) << i;
        EXPECT_EQ(entry["Height"], sizes[order[i]].second) << i;
    }
    // The logo keeps its own entry although the picture list names it as well, and sharing the
    // stream must not change what is reported here.
    EXPECT_EQ(
        json["Logo"],
        Json({{"Offset", offsets[2]}, {"Graphic", "TBitmap"}, {"Width", 16}, {"Height", 12}}));
}

}  // namespace
