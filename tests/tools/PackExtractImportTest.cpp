// tolvex-pack extract and import: a saver file taken apart and rebuilt, hostile stored names,
// and the content of a saver file for another program moved behind ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <vips/vips8>

#include "PackFixture.h"
#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "content/ContentFile.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/ContentFixtures.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Adds one ready-made saver to the tool fixture: two pictures, a sound, a flash clip, a logo and
// settings of several kinds, so that a round trip has something of each sort to lose.
class PackExtractImportTest : public PackToolTest {
  protected:
    // Builds the saver from the fixture's input files as they are at the time of the call, so a
    // test that replaces one must do so first. The quoted values hold spaces, commas, double
    // quotes and a UTF-8 letter, which must all survive extraction. The status is checked with
    // EXPECT because gtest's ASSERT macros need a function returning void; the path comes back
    // even after a failed build.
    std::string Built(const std::string& name, const std::string& saver = "") {
        const ToolRun run = Pack(
            "build -o " + Path(name) + (saver.empty() ? "" : " --saver " + saver) + " --picture " +
            Path("sunset.jpg") + " --picture " + Path("map.bmp") + " --sound " + Path("tune.ogg") +
            " --flash " + Path("clip.swf") + " --logo " + Path("logo.bmp") +
            " --set Interval=8000" + " --set 'Text=Caf\xC3\xA9 \"night\"' --set TextFont.Size=12" +
            " --set 'TextFont.Style=[fsBold,fsItalic]' --set Background=clWindow" +
            " --set lRandomPic=True --set EffectCommaList=3,5,7" +
            " --set 'DescriptCommaList=first,\"second one\"' --set SoundRandom=2");
        EXPECT_EQ(run.status, 0) << run.err;
        return Path(name);
    }
};

// The round trip is judged through inspect: a saver is extracted, rebuilt from its parts and its
// settings.json, and both must describe themselves alike. The same parts are then used with a full
// inspect document as settings, and with settings that must be refused.
TEST_F(PackExtractImportTest, ExtractThenBuildWithItsSettingsGivesTheSameSaver) {
    // A bitmap in a layout of another program's (a larger header than ours writes), which
    // must come out as it went in.
    ASSERT_EQ(VIPS_INIT("test_tools"), 0);
    VipsBlob* blob = vips::VImage::black(30, 20, vips::VImage::option()->set("bands", 3))
                         .magicksave_buffer(vips::VImage::option()->set("format", "bmp"));
    // The bytes are copied out before the blob is released, as the string must outlive the memory
    // that libvips allocated.
    const std::string bmp(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
    vips_area_unref(VIPS_AREA(blob));
    // If our encoder produced the same bytes, the comparison further down could not tell a copied
    // bitmap from one decoded and written anew.
    ASSERT_NE(bmp, EncodeBmp(*DecodeBmp(bmp)));
    // This must come before Built, which packs map.bmp as it then stands.
    Write("map.bmp", bmp);
    Built("show");
    const ToolRun run = Pack("extract " + Path("show") + " " + Path("parts"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The pictures alone beside the settings, so that --pictures takes back only them.
    EXPECT_EQ(
        Listing(Path("parts")),
        (std::set<std::string>{"001.jpg", "002.bmp", "logo", "logo/logo.bmp", "sounds",
                               "sounds/tune.ogg", "flash", "flash/clip.swf", "settings.json"}));
    // The report names one file per line, the settings first, then pictures, logo, sounds and
    // flash.
    EXPECT_EQ(run.out,
              "settings.json\n001.jpg\n002.bmp\nlogo/logo.bmp\nsounds/tune.ogg\nflash/clip.swf\n");
    // The items come out byte for byte.
    for (const auto& [extracted, original] : {std::pair{"001.jpg", "sunset.jpg"},
                                              {"002.bmp", "map.bmp"},
                                              {"logo/logo.bmp", "logo.bmp"},
                                              {"sounds/tune.ogg", "tune.ogg"},
                                              {"flash/clip.swf", "clip.swf"}})
        EXPECT_EQ(ReadFile(Path("parts/") + extracted), ReadFile(Path(original))) << extracted;
    const Json original = Inspect("show");
    EXPECT_EQ(Json::parse(ReadFile(Path("parts/settings.json"))), original["Settings"]);

    // The folder supplies only the two pictures at its top; the sound, the clip and the logo lie
    // in subfolders and have to be named one by one.
    const std::string parts =
        " --pictures " + Path("parts") + " --sound " + Path("parts/sounds/tune.ogg") + " --flash " +
        Path("parts/flash/clip.swf") + " --logo " + Path("parts/logo/logo.bmp");
    ASSERT_EQ(
        Pack("build -o " + Path("again") + " --settings " + Path("parts/settings.json") + parts)
            .status,
        0);
    // The document compared includes offsets and lengths, so an item that changed its size or
    // place would show here even if the settings agreed.
    EXPECT_EQ(Inspect("again"), original);

    // A whole inspect document serves as well, and --set still has the last word.
    Write("inspect.json", Pack("inspect " + Path("show")).out);
    // The settings document says 8000 for Interval, as Built set it. Only that value may become
    // 1234; the rest of the document, offsets and lengths included, must stay as it was.
    const ToolRun edited = Pack("build -o " + Path("edited") + " --settings " +
                                Path("inspect.json") + " --set Interval=1234" + parts);
    ASSERT_EQ(edited.status, 0) << edited.err;
    Json expected = original;
    expected["Settings"]["Interval"] = 1234;
    EXPECT_EQ(Inspect("edited"), expected);

    // Settings a file cannot hold are refused by name.
    Write("bad.json", R"({"Interval": "soon"})");
    // The unknown key sits one level down, so the message has to give the whole dotted path and
    // not just the last name.
    Write("unknown.json", R"({"TextFont": {"Shade": 3}})");
    for (const auto& [file, message] :
         {std::pair{"bad.json", "Interval"}, {"unknown.json", "TextFont.Shade"}}) {
        // The parts are the same ones that built a saver above, so only the settings can be at
        // fault. No output may be left behind.
        const ToolRun bad = Pack("build -o " + Path("bad") + " --settings " + Path(file) + parts);
        EXPECT_EQ(bad.status, 1);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
        EXPECT_FALSE(fs::exists(Path("bad")));
    }
}

// Stored names are untrusted text. The test writes a saver whose names climb out of the folder,
// are absolute, hidden, empty, repeated, too long or hold control characters, then checks both the
// names chosen and that nothing appeared outside.
TEST_F(PackExtractImportTest, ExtractKeepsHostileNamesInsideTheFolderAndVisible) {
    const std::string longStem(300, 'n');
    // Each stored name is paired with the file name expected for it. A name with nothing usable
    // left becomes sound- and its place in the list, counted from 1, so the third entry gives
    // sound-3. A repeated name gets the first free number in front: the second same.ogg takes
    // 2-same.ogg, the entry really stored as 2-same.ogg must then become 2-2-same.ogg, and the
    // next same.ogg moves on to 3. The long names are cut to 255 bytes: 251 + 4, or 2 + 249 + 4
    // with a prefix.
    const struct {
        std::string stored;
        std::string written;
    } sounds[] = {
        {"../../escape.ogg", "escape.ogg"},
        {Path("elsewhere/absolute.ogg"), "absolute.ogg"},
        {"..", "sound-3"},
        {"", "sound-4"},
        {"c:\\windows\\..\\win.ini", "win.ini"},
        {".bashrc", "_bashrc"},
        {"..profile", "__profile"},
        {"bad\x01name\x7F.ogg", "bad_name_.ogg"},
        {"same.ogg", "same.ogg"},
        {"same.ogg", "2-same.ogg"},
        {"2-same.ogg", "2-2-same.ogg"},
        {"same.ogg", "3-same.ogg"},
        // Cut to what a file system takes, the extension kept.
        {longStem + ".ogg", longStem.substr(0, 251) + ".ogg"},
        {longStem + ".ogg", "2-" + longStem.substr(0, 249) + ".ogg"},
    };
    {
        // The block ends the stream's life, which flushes and closes the file before the tool
        // opens it.
        std::ofstream out(Path("show"), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(WriteImageStream("TJPEGImage", ReadFile(Path("sunset.jpg"))), "p.jpg");
        // The text of each sound holds its index, so the check of the contents below also proves
        // which entry went to which name.
        for (std::size_t i = 0; i < std::size(sounds); ++i)
            builder.AddSound("sound " + std::to_string(i), sounds[i].stored);
        builder.AddFlash("flash", "../../../.flash.swf");
        builder.Finish();
    }
    // The folder of the absolute name must exist; otherwise a write there would fail anyway and
    // the check for absolute.ogg would prove nothing.
    fs::create_directory(Path("elsewhere"));

    const ToolRun run = Pack("extract " + Path("show") + " " + Path("out"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> expected = {"001.jpg", "settings.json", "sounds", "flash",
                                      "flash/_flash.swf"};
    for (const auto& sound : sounds) expected.insert("sounds/" + sound.written);
    EXPECT_EQ(Listing(Path("out")), expected);
    for (std::size_t i = 0; i < std::size(sounds); ++i)
        EXPECT_EQ(ReadFile(Path("out/sounds/" + sounds[i].written)), "sound " + std::to_string(i));
    EXPECT_FALSE(fs::exists(Path("elsewhere/absolute.ogg")));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.ogg"));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / ".flash.swf"));

    // Lists of names and sizes shorter than the offsets, as other tools may write them: a
    // missing name gets a number, a missing or impossible size fails clearly.
    const auto withTwoSounds = [&](const std::string& name, auto change) {
        // The change runs after both sounds are added and before Finish, so their data is in the
        // file as usual and only the lists describing it are altered.
        std::ofstream out(Path(name), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(WriteImageStream("TJPEGImage", ReadFile(Path("sunset.jpg"))), "p.jpg");
        builder.AddSound("first", "one.ogg");
        builder.AddSound("second", "two.ogg");
        change(builder.Settings);
        builder.Finish();
    };
    withTwoSounds("unnamed", [](TSSFileLocations& s) { s.SndFileNamesCommaList = {"one.ogg"}; });
    withTwoSounds("unsized", [](TSSFileLocations& s) { s.SndSizesCommaList = {"5"}; });
    // 2000000000 still fits a signed 32-bit number, so the refusal has to come from comparing the
    // range with the file and not from reading the number.
    withTwoSounds("long", [](TSSFileLocations& s) { s.SndSizesCommaList = {"5", "2000000000"}; });
    const ToolRun unnamed = Pack("extract " + Path("unnamed") + " " + Path("unnamed-out"));
    ASSERT_EQ(unnamed.status, 0) << unnamed.err;
    EXPECT_EQ(ReadFile(Path("unnamed-out/sounds/sound-2")), "second");
    // The first sound is intact in both files, yet nothing of it may remain: one bad item fails
    // the whole extraction. Both rounds use the same output folder, which works because neither
    // leaves one.
    for (const auto& [file, message] : {std::pair{"unsized", "sound-2: no size recorded"},
                                        {"long", "sound-2: lies outside the file"}}) {
        const ToolRun bad = Pack("extract " + Path(file) + " " + Path("bad-out"));
        EXPECT_EQ(bad.status, 1);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
        EXPECT_FALSE(fs::exists(Path("bad-out")));
    }
}

// Covers what extract may write: data listed several times comes out once, overlapping items are
// refused, and files or links already in the target folder are left alone.
TEST_F(PackExtractImportTest, ExtractWritesOnlyNewFilesEachOnce) {
    // Three entries of one picture, a thousand of one sound: each is written once.
    {
        std::ofstream out(Path("repeated"), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(WriteImageStream("TJPEGImage", ReadFile(Path("sunset.jpg"))), "a.jpg");
        builder.AddPicture(WriteImageStream("TBitmap", ReadFile(Path("map.bmp"))), "b.bmp");
        builder.AddSound("tune", ".bashrc");
        TSSFileLocations& s = builder.Settings;
        // The list becomes first, first, second, first. A file is numbered by the first place that
        // lists its picture, so the outputs are 001.jpg and 003.bmp, with no 002 or 004.
        s.PicCommaList = {s.PicCommaList[0], s.PicCommaList[0], s.PicCommaList[1],
                          s.PicCommaList[0]};
        // With the entry AddSound made, this gives 1000 sounds of one offset and size. The later
        // ones carry another name, but the first entry's name decides, so other.ogg must not
        // appear.
        for (int i = 1; i < 1000; ++i) {
            s.SndCommaList.push_back(s.SndCommaList[0]);
            s.SndSizesCommaList.push_back(s.SndSizesCommaList[0]);
            s.SndFileNamesCommaList.push_back("other.ogg");
        }
        builder.Finish();
    }
    ToolRun run = Pack("extract " + Path("repeated") + " " + Path("once"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Listing(Path("once")), (std::set<std::string>{"settings.json", "001.jpg", "003.bmp",
                                                            "sounds", "sounds/_bashrc"}));
    std::string sounds = "sounds/_bashrc (sounds";
    // Spells out all 1000 places, "1, 2, 3" and so on; the closing bracket is added in the
    // comparison.
    for (int i = 1; i <= 1000; ++i) sounds += (i > 1 ? ", " : " ") + std::to_string(i);
    EXPECT_EQ(run.out, "settings.json\n001.jpg (pictures 1, 2, 4)\n003.bmp\n" + sounds + ")\n");

    // Items that overlap would write the file's bytes out again and again.
    {
        std::ofstream out(Path("overlapping"), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(WriteImageStream("TJPEGImage", ReadFile(Path("sunset.jpg"))), "a.jpg");
        builder.Settings.SndCommaList = {"0", "1", "2"};
        // The length of the picture file keeps the three ranges inside the saver, which also holds
        // the stream around that picture. Starting one byte apart, they overlap almost entirely,
        // so the overlap is the reason to refuse.
        const std::string whole = std::to_string(fs::file_size(Path("sunset.jpg")));
        builder.Settings.SndSizesCommaList = {whole, whole, whole};
        builder.Finish();
    }
    run = Pack("extract " + Path("overlapping") + " " + Path("overlap-out"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("sound-"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("overlaps other items"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("overlap-out")));

    // Into a folder that holds files: refused, or with --force added to, never replacing a
    // file nor writing through a link; a refusal leaves the folder as it was.
    Built("show");
    // The folder holds only a hidden file, which must be enough to count as not empty.
    fs::create_directories(Path("home"));
    Write("home/.bashrc", "mine");
    const std::string extract = "extract " + Path("show") + " " + Path("home");
    run = Pack(extract);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("home: the folder already holds files"), std::string::npos) << run.err;
    // The refusal must come before anything is written, so the listing still shows the one file.
    EXPECT_EQ(Listing(Path("home")), std::set<std::string>{".bashrc"});
    run = Pack(extract + " --force");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Path("home/.bashrc")), "mine");
    EXPECT_EQ(ReadFile(Path("home/001.jpg")), ReadFile(Path("sunset.jpg")));

    fs::create_directories(Path("elsewhere"));
    // Each case puts one obstacle in the way of a file or folder that extract needs. The first
    // link points to a file that does not exist, so opening it for writing in the ordinary way
    // would create the victim; the second would lead a whole subfolder elsewhere.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::string message;
    } taken[] = {
        {"a file", [&](const fs::path& d) { std::ofstream(d / "002.bmp") << "mine"; },
         "002.bmp: already exists"},
        {"a link", [&](const fs::path& d) { fs::create_symlink(Path("victim"), d / "001.jpg"); },
         "001.jpg: already exists"},
        {"a link to a folder",
         [&](const fs::path& d) { fs::create_directory_symlink(Path("elsewhere"), d / "sounds"); },
         "sounds"},
    };
    for (const auto& c : taken) {
        const fs::path d = Path(std::string("taken-") + c.name);
        fs::create_directories(d);
        std::ofstream(d / "notes.txt") << "mine";
        c.prepare(d);
        // Taken after the obstacle is in place, so the comparison below finds both leftovers of
        // the failed run and a removed obstacle.
        const auto before = Listing(d);
        // The folder names contain spaces, as in "taken-a file", hence the single quotes.
        run = Pack("extract " + Path("show") + " '" + d.string() + "' --force");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << run.err;
        EXPECT_EQ(Listing(d), before) << c.name;
        EXPECT_EQ(ReadFile((d / "notes.txt").string()), "mine");
    }
    // The listings cover only the target folders; these two checks look at where the links lead.
    EXPECT_FALSE(fs::exists(Path("victim")));
    EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
}

// `n` picture streams, each holding `jpeg` and, behind it in the same data, the next stream.
// Their offsets in the bytes go to `offsets`.
std::string NestedPictureStreams(const std::string& jpeg, int n,
                                 std::vector<std::size_t>& offsets) {
    // The JPEG data of each, from the innermost out: a stream is 45 bytes of header and
    // property names, its data, and the two zero bytes that end its properties and children.
    std::vector<std::size_t> data(n);
    // Sizes are worked out from the inside because each stream's data includes the whole next
    // stream. With a JPEG of 100 bytes the innermost has 100 bytes of data and is 45 + 100 + 2 =
    // 147 long; the one around it has 247 of data and is 294 long.
    for (int k = n - 1, inner = 0; k >= 0; --k) {
        data[k] = jpeg.size() + inner;
        inner = static_cast<int>(45 + data[k] + 2);
    }
    std::string bytes;
    for (int k = 0; k < n; ++k) {
        offsets.push_back(bytes.size());
        // The outer count covers the class name with its length byte, 11, and the 4 bytes of the
        // inner length, which makes the 15. Both counts must match the data exactly or a reader
        // would lose its place.
        const std::string binary = hand::Le(static_cast<std::int64_t>(data[k]) + 15, 4) +
                                   hand::Short("TJPEGImage") +
                                   hand::Le(static_cast<std::int64_t>(data[k]), 4);
        bytes += "TPF0" + hand::Short("TImage") + hand::Short("") +
                 hand::Prop("Picture.Data", hand::Value(10, binary)) + jpeg;  // 10: binary
    }
    // The headers stand one behind the other, and the streams all end together: two closing zeros
    // for each, innermost first.
    return bytes + std::string(2 * static_cast<std::size_t>(n), '\0');
}

// Checks that a small saver cannot make extract write far more than it holds, whether through
// pictures nested in one another or through a bitmap that grows when it is written anew.
TEST_F(PackExtractImportTest, ExtractWritesNoMoreThanTheContentBlock) {
    const std::string jpeg = ReadFile(Path("sunset.jpg"));
    std::vector<std::size_t> offsets;
    const std::string nested = NestedPictureStreams(jpeg, 1000, offsets);
    // Writes the same nested bytes whatever the count; listed only sets how many of the streams,
    // from the outermost in, appear as pictures.
    const auto saver = [&](const std::string& name, int listed) {
        std::ofstream out(Path(name), std::ios::binary);
        TContentBuilder builder(out, "program");
        // The offsets count from the start of the nested bytes, while the list needs positions in
        // the whole file, so the place where the block was added goes on top.
        const std::int32_t start = builder.AddRaw(nested);
        for (int i = 0; i < listed; ++i)
            builder.Settings.PicCommaList.push_back(std::to_string(start + offsets[i]));
        builder.Finish();
    };
    // Each picture listed at its own offset: every one would carry all inside it again, some
    // 1000 x 1000 / 2 JPEGs in all.
    saver("nested", 1000);
    ToolRun run = Pack("extract " + Path("nested") + " " + Path("nested-out"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("picture 2: overlaps other items"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("nested-out")));

    // The outermost alone is one picture, all the others its data.
    saver("outer", 1);
    run = Pack("extract " + Path("outer") + " " + Path("outer-out"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The outermost picture takes in nearly the whole block, and its extracted file must still be
    // smaller than that block. Its data begins with its own copy of the JPEG.
    const std::int64_t block = Inspect("outer")["ContentLength"];
    EXPECT_LT(static_cast<std::int64_t>(fs::file_size(Path("outer-out/001.jpg"))), block);
    EXPECT_EQ(ReadFile(Path("outer-out/001.jpg")).substr(0, jpeg.size()), jpeg);

    // A bitmap the reader finds only past the first few kilobytes of its stream is written
    // anew in our layout: one of two colours would take 24 times its room.
    std::string bmp = "BM" + hand::Le(14 + 40 + 8 + 64 * 512, 4) + hand::Le(0, 4) +
                      hand::Le(14 + 40 + 8, 4) + hand::Le(40, 4) + hand::Le(512, 4) +
                      hand::Le(512, 4) + hand::Le(1, 2) + hand::Le(1, 2) + hand::Le(0, 4) +
                      hand::Le(64 * 512, 4) + hand::Le(2835, 4) + hand::Le(2835, 4) +
                      hand::Le(2, 4) + hand::Le(0, 4) + hand::Le(0, 4) + hand::Le(0xFFFFFF, 4);
    // A row of 512 pixels at one bit takes 64 bytes, so the pixels fill 32768 bytes. At 24 bits
    // they would need 786432.
    for (int i = 0; i < 64 * 512; ++i) bmp += static_cast<char>(i * 37);
    // Shows that our reader accepts the bitmap, so the refusal below is not due to malformed data.
    ASSERT_EQ(DecodeBmp(bmp)->Width(), 512);
    // 5000 characters ahead of the picture push the bitmap beyond the first few kilobytes. The
    // hint must therefore come first where the two properties are joined.
    const std::string longHint =
        hand::Prop("Hint", hand::Value(12, hand::Counted(std::string(5000, 'x'))));
    const std::string picture =
        hand::Prop("Picture.Data",
                   hand::Value(10, hand::Counted(hand::Short("TBitmap") + hand::Counted(bmp))));
    {
        std::ofstream out(Path("far-bitmap"), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(hand::Stream("TImage", longHint + picture), "map.bmp");
        builder.Finish();
    }
    run = Pack("extract " + Path("far-bitmap") + " " + Path("far-out"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("001.bmp: its bitmap would be written larger than it is stored"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("far-out")));
}

// Each offset of a list moved by `shift`.
std::string Moved(const std::string& list, std::int64_t shift) {
    // Rewrites a comma-separated list number by number: "10,200" moved by 5 gives "15,205". An
    // empty list stays empty.
    std::string moved;
    std::size_t start = 0;
    while (start < list.size()) {
        // Without a further comma, find returns npos, and the minimum turns that into the end of
        // the list. The start then lands one past the end, which stops the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (!moved.empty()) moved += ',';
        moved += std::to_string(std::stoll(list.substr(start, comma - start)) + shift);
        start = comma + 1;
    }
    return moved;
}

// A saver with a 777-byte program part is imported twice, behind our program and behind one of
// 5000 bytes. Every item must arrive unchanged, with each recorded position moved by the
// difference in program length.
TEST_F(PackExtractImportTest, ImportMovesAForeignSaversContentBehindOurProgram) {
    // Another system's program part: any bytes, of a length unlike ours.
    std::string stub = "MZ";
    // The size is checked before each byte is added, so the result is exactly 777 bytes, the two
    // letters included.
    for (int i = 0; stub.size() < 777; ++i) stub += static_cast<char>(i * 37);
    Write("stub", stub);
    // build takes only our program; import puts the content behind any.
    ASSERT_EQ(
        Pack("import " + Built("made") + " -o " + Path("foreign") + " --saver " + Path("stub"))
            .status,
        0);
    const std::string foreign = ReadFile(Path("foreign"));
    // This document is the base for the expected one in both rounds, which copy it and never
    // change it.
    const Json before = Inspect("foreign");
    const std::int64_t oldSettings = before["SettingsOffset"];
    ASSERT_EQ(before["ContentStart"], 777);

    const std::string ours = std::string(TOLVEX_BIN_DIR) + "/tolvex";
    Write("long-stub", std::string(5000, 'x'));
    // Our program is the one import uses without --saver, so the first round tests that default
    // and the second the option.
    for (const std::string& program : {ours, Path("long-stub")}) {
        SCOPED_TRACE(program);
        const ToolRun run = Pack("import " + Path("foreign") + " -o " + Path("ours") +
                                 (program == ours ? "" : " --saver " + program));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string programBytes = ReadFile(program);
        const std::string imported = ReadFile(Path("ours"));
        // With the 5000-byte program the shift is 5000 - 777 = 4223, so an item once at 777 now
        // starts at 5000.
        const auto shift = static_cast<std::int64_t>(programBytes.size()) - 777;
        EXPECT_NE((fs::status(Path("ours")).permissions() & fs::perms::owner_exec),
                  fs::perms::none);

        // Our program, then the items byte for byte.
        EXPECT_EQ(imported.substr(0, programBytes.size()), programBytes);
        // The items fill the space from the end of the program part to the settings. The settings
        // themselves are left out, since they hold the moved offsets and do change.
        EXPECT_EQ(imported.substr(programBytes.size(), oldSettings - 777),
                  foreign.substr(777, oldSettings - 777));

        // The same settings and items, every offset moved.
        Json expected = before;
        EXPECT_EQ(before["Program"], "Windows");  // the stub's header says so
        // The second program is nothing but the letter x, so no system can be recognised and the
        // field is null.
        expected["Program"] = program == ours ? Json("Linux") : Json(nullptr);
        expected["ContentStart"] = programBytes.size();
        // The settings grow with the longer offsets; the block still ends at the trailer.
        expected["ContentLength"] = imported.size() - 40 - programBytes.size();
        // The settings lie behind the items, whose total length is unchanged, so they move by the
        // same distance.
        expected["SettingsOffset"] = oldSettings + shift;
        Json& settings = expected["Settings"];
        // Offsets are recorded twice, in the settings' lists and with each item further on, and
        // the two have to move together. The size lists are not touched.
        for (const char* list : {"PicCommaList", "SndCommaList", "FlashCommaList"})
            settings[list] = Moved(settings[list], shift);
        settings["LogoFilePosition"] = settings["LogoFilePosition"].get<std::int64_t>() + shift;
        for (const char* items : {"Pictures", "Sounds", "Flash"})
            for (Json& item : expected[items])
                item["Offset"] = item["Offset"].get<std::int64_t>() + shift;
        expected["Logo"]["Offset"] = expected["Logo"]["Offset"].get<std::int64_t>() + shift;
        EXPECT_EQ(Inspect("ours"), expected);

        // Read as the saver reads its own file: the preview's first picture, each slide, the
        // logo and the music.
        TContentFile file(Path("ours"));
        const auto shown = file.ReadSettings();
        // The settings are used in the reads below, so a failure here has to end the test.
        ASSERT_TRUE(shown);
        const auto first = file.ReadFirstPicture();
        // A picture of another class makes the cast to a reference throw, which fails the test
        // before any data is compared.
        EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*first->Picture.Graphic()).Data(),
                  ReadFile(Path("sunset.jpg")));
        const auto second = file.ReadImageAt(shown->GetPicOffset(1));
        // The bitmap is stored without loss, so a difference of 0 is required, not just a small
        // one.
        EXPECT_EQ(MaxChannelDifference(dynamic_cast<const TBitmap&>(*second->Picture.Graphic()),
                                       *MakeGradient(30, 20)),
                  0);
        EXPECT_EQ(file.ReadImageAt(shown->LogoFilePosition)->Picture.Width(), 16);
        // Recorded offsets count from the start of the whole file, program included, so they index
        // the imported bytes directly.
        EXPECT_EQ(imported.substr(shown->GetSndOffset(0), shown->GetSndSize(0)),
                  ReadFile(Path("tune.ogg")));
        EXPECT_EQ(imported.substr(shown->GetFlashOffset(0), shown->GetFlashSize(0)), "FWS");
    }
}

// Each refusal must name its cause and leave the folder exactly as it was, with neither an output
// nor a temporary file.
TEST_F(PackExtractImportTest, ImportRefusesWhatItCannotMove) {
    // Four bytes are fewer than the 40-byte trailer alone would take.
    Write("short", "tiny");
    {
        // A picture list that points into the program part.
        std::ofstream out(Path("into-program"), std::ios::binary);
        TContentBuilder builder(out, "program");
        builder.AddPicture(WriteImageStream("TJPEGImage", ReadFile(Path("sunset.jpg"))), "p.jpg");
        // The program part is the 7 bytes of "program", so offset 3 lies inside it. Moving the
        // content would leave that position without a meaning, and the message counts the entry as
        // picture 2.
        builder.Settings.PicCommaList.push_back("3");
        builder.Finish();
    }
    Built("good");
    fs::create_directory(Path("folder"));
    // The cases cover a source without a trailer, a missing source, an offset outside the content,
    // a folder as the target and a missing program. Where the fault is in the target or the
    // program, the source is a good saver.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {Path("short") + " -o " + Path("out"), "no content trailer"},
        {Path("missing") + " -o " + Path("out"), "missing"},
        {Path("into-program") + " -o " + Path("out"),
         "picture 2 at offset 3 lies outside the content block"},
        {Path("good") + " -o " + Path("folder"), "folder: is a directory"},
        {Path("good") + " -o " + Path("out") + " --saver " + Path("missing"), "missing"},
    };
    for (const auto& c : cases) {
        // Listed anew in each round and over the whole test folder, so a partial file left beside
        // the target is noticed as well.
        const auto before = Listing(dir_);
        const ToolRun run = Pack("import " + c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Listing(dir_), before) << c.args;
    }
}

}  // namespace
