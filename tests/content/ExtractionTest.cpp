/*
 * Checks how the items listed in a saver's settings are written out as files. The Saver helper
 * collects item bytes behind a short program and hands back their offsets, a test enters these in
 * the settings lists, and ExtractContentItems copies the items from a temporary file into a
 * private directory, returning the logo if there is one. Faulty flash entries are skipped while
 * faulty sound entries end the extraction with an exception. The last tests cover the limits that
 * the size of the content block sets on items which share bytes.
 */
#include "content/Extraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "content/ComponentWriter.h"
#include "platform/system/Paths.h"
#include "platform/system/StaleDirectories.h"
#include "support/ContentFixtures.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on Windows. A missing file reads as an empty string, so
// a test that expects an empty file has to check the directory listing as well.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The extracted files: all but the directory's owner mark.
std::set<std::string> Names(const fs::path& dir) {
    // A set, because the order in which a directory is listed is not specified.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(Utf8Of(entry.path().filename()));
    names.erase(kOwnerMarkName);
    return names;
}

// A saver file whose items lie at the offsets the settings give: "PROGRAM" first, then
// each item's bytes in turn.
struct Saver {
    // These 7 bytes are the 7 that Block subtracts, so both must change together. The first item
    // added lies at offset 7.
    std::string bytes = "PROGRAM";
    TSSFileLocations settings;

    // Returns the offset as text, ready for the settings lists. It is taken before the item is
    // appended, so an empty item gets the same offset as the one added after it.
    std::string Add(std::string_view item) {
        const std::string offset = std::to_string(bytes.size());
        bytes += item;
        return offset;
    }
    // Everything behind the program.
    std::int64_t Block() const { return static_cast<std::int64_t>(bytes.size()) - 7; }
};

// The i * 7 part repeats every 256 bytes; i / 251 shifts it slowly, so that a piece copied from
// the wrong place shows. Byte 0 is 0, for example, while byte 256 is 1792 + 1, which is 1 in the
// low eight bits.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Slashes, backslashes and a drive colon all end a component, whatever the platform, so a stored
// path has no say in the target directory. When nothing is left, or only one or two dots, there is
// no name.
TEST(ExtractionName, KeepsOnlyTheLastComponent) {
    const struct {
        std::string_view stored;
        std::optional<std::string> name;
    } cases[] = {
        {"music.mp3", "music.mp3"},
        {"C:\\Music\\song.mid", "song.mid"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"../../etc/passwd", "passwd"},
        {"d:track.wav", "track.wav"},
        {"/abs/path/a.ogg", "a.ogg"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"dir\\..", std::nullopt},
        {"dir/", std::nullopt},
        {"C:", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractionName(c.stored), c.name) << c.stored;
}

TEST(Extraction, WritesEveryItemAndRemovesOnlyTheSounds) {
    Saver saver;
    const std::string big = Pattern(150'000);  // more than two copy pieces
    // The items lie at 7, 18, 150018 and again 150018: the empty sound takes up no bytes and
    // shares its offset with the flash item, which is not an overlap.
    const std::string offsets[] = {saver.Add("first sound"), saver.Add(big), saver.Add(""),
                                   saver.Add("flash bytes")};
    saver.settings.SndCommaList = {offsets[0], offsets[1], offsets[2]};
    saver.settings.SndFileNamesCommaList = {"C:\\Music\\one.wav", "..\\..\\two.mp3", "empty.mid"};
    saver.settings.SndSizesCommaList = {"11", "150000", "0"};
    saver.settings.FlashCommaList = {offsets[3]};
    saver.settings.FlashFileNamesCommaList = {"movie.swf"};
    saver.settings.FlashSizesCommaList = {"11"};
    const TTempFile file(saver.bytes);
    TContentFile content(file.Path());

    // Declared outside the block so that the path can still be checked after the directory object
    // is gone.
    fs::path where;
    {
        TPrivateDirectory dir;
        where = dir.Path();
        EXPECT_EQ(ExtractContentItems(content, saver.settings, dir, saver.Block()),
                  nullptr);  // no logo
        EXPECT_EQ(Names(where),
                  (std::set<std::string>{"one.wav", "two.mp3", "empty.mid", "movie.swf"}));
        EXPECT_EQ(FileBytes(where / "one.wav"), "first sound");
        EXPECT_EQ(FileBytes(where / "two.mp3"), big);
        EXPECT_EQ(FileBytes(where / "empty.mid"), "");
        EXPECT_EQ(FileBytes(where / "movie.swf"), "flash bytes");

        // The files are found through the names in the settings, reduced in the same way as when
        // they were written: two.mp3 goes although it is stored with a path in front.
        RemoveExtractedSounds(saver.settings, dir);
        EXPECT_EQ(Names(where), std::set<std::string>{"movie.swf"});
    }
    EXPECT_FALSE(fs::exists(where));  // the directory goes with everything in it
}

TEST(Extraction, ReadsTheLogoBetweenSoundsAndFlash) {
    Saver saver;
    // The logo position is a number in the settings, not a text list like the others, hence the
    // conversion.
    saver.settings.LogoFilePosition = std::stoi(saver.Add(WriteImageStream("TBitmap", "")));
    saver.settings.LogoFileName = "logo.bmp";
    const TTempFile file(saver.bytes);
    TContentFile content(file.Path());
    TPrivateDirectory dir;
    // The logo comes back as an object in memory and leaves no file in the directory.
    const auto logo = ExtractContentItems(content, saver.settings, dir, saver.Block());
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->Picture.HasGraphic());
    EXPECT_TRUE(Names(dir.Path()).empty());  // no items, no files
}

// Two reasons to skip are tried along with a missing list entry: a name already taken by a
// directory, a name that reduces to nothing, and an offset with no name at all. None of them
// throws.
TEST(Extraction, AFlashItemThatCannotBeMadeIsSkipped) {
    Saver saver;
    const std::string a = saver.Add("AAAA"), b = saver.Add("BBBB"), c = saver.Add("CCCC");
    saver.settings.FlashCommaList = {a, b, c};
    saver.settings.FlashFileNamesCommaList = {"taken.swf", ".."};  // the third has no name
    saver.settings.FlashSizesCommaList = {"4", "4", "4"};
    saver.settings.SndCommaList = {};
    const TTempFile file(saver.bytes);
    TContentFile content(file.Path());
    TPrivateDirectory dir;
    // A directory of that name keeps the file from being created.
    fs::create_directory(fs::path(dir.Path()) / "taken.swf");
    ExtractContentItems(content, saver.settings, dir, saver.Block());
    EXPECT_TRUE(fs::is_directory(fs::path(dir.Path()) / "taken.swf"));
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"taken.swf"});

    // With the first one possible, it is written and the others are still skipped.
    saver.settings.FlashFileNamesCommaList = {"free.swf", "..", "also.swf"};
    // The second run uses the same directory. The entry in the middle is skipped and the one
    // behind it still written, so a skipped item does not end the loop.
    ExtractContentItems(content, saver.settings, dir, saver.Block());
    EXPECT_EQ(FileBytes(fs::path(dir.Path()) / "free.swf"), "AAAA");
    EXPECT_EQ(FileBytes(fs::path(dir.Path()) / "also.swf"), "CCCC");
    fs::remove(fs::path(dir.Path()) / "taken.swf");  // not ours to clear up
}

// The same kinds of fault that a flash item survives are errors for a sound: an uncreatable file,
// a missing name or a missing size. An item of 5000 bytes in a file of 11 and a negative size both
// end as read errors.
TEST(Extraction, SoundFaultsEndTheExtraction) {
    const struct {
        const char* what;
        std::vector<std::string_view> names, sizes;
        std::string message;
    } cases[] = {
        {"file cannot be made", {"taken.wav"}, {"4"}, "Cannot create file "},
        {"name missing", {}, {"4"}, "Index is out of bounds"},
        {"size missing", {"a.wav"}, {}, "Index is out of bounds"},
        {"item longer than the file", {"a.wav"}, {"5000"}, "Stream read error"},
        {"negative size", {"a.wav"}, {"-4"}, "Stream read error"},
    };
    for (const auto& c : cases) {
        Saver saver;
        saver.settings.SndCommaList = {saver.Add("SSSS")};
        for (auto name : c.names) saver.settings.SndFileNamesCommaList.push_back(name);
        for (auto size : c.sizes) saver.settings.SndSizesCommaList.push_back(size);
        const TTempFile file(saver.bytes);
        TContentFile content(file.Path());
        TPrivateDirectory dir;
        // Made for every case, though only the first one asks for this name.
        fs::create_directory(fs::path(dir.Path()) / "taken.wav");
        try {
            ExtractContentItems(content, saver.settings, dir, saver.Block());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& e) {
            // Only the beginning is compared because the text of the first message goes on after
            // these words.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << c.what << ": " << e.what();
        }
        fs::remove(fs::path(dir.Path()) / "taken.wav");
    }
}

TEST(Extraction, ItemsAreHeldToTheContentBlock) {
    // Items may touch, and may share bytes only when offset and size are both the same. In the
    // case of one sound listed twice, the repeated a.wav counts once, and with the flash copy that
    // makes 5 + 5 = 10 bytes, just what the block holds. The whole block under two names would
    // make 20 and is refused. Item numbers in the messages count from 1.
    const struct {
        const char* what;
        // Offsets into "0123456789", with sizes, of the sounds (named a.wav, b.wav...) and
        // the flash items.
        std::vector<std::pair<int, int>> sounds, flash;
        std::vector<std::string> names;
        std::string error;  // "" when every item is written
    } cases[] = {
        {"side by side", {{0, 4}, {4, 6}}, {{0, 0}}, {}, ""},
        {"an empty item inside another", {{0, 10}, {3, 0}}, {}, {}, ""},
        {"one sound listed twice", {{2, 5}, {2, 5}}, {{2, 5}}, {"a.wav", "a.wav"}, ""},
        {"a sound inside another", {{0, 10}, {3, 4}}, {}, {}, "sound 2: overlaps other items"},
        {"a sound reaching into the next",
         {{0, 5}, {4, 6}},
         {},
         {},
         "sound 2: overlaps other items"},
        {"one offset, two sizes", {{3, 4}, {3, 2}}, {}, {}, "sound 2: overlaps other items"},
        {"a flash item inside a sound",
         {{0, 10}},
         {{9, 1}},
         {},
         "flash item 1: overlaps other items"},
        // The same bytes under two names would be written twice.
        {"the whole block under two names",
         {{0, 10}, {0, 10}},
         {},
         {},
         "sound 2: overlaps other items (with them it comes to more than the content block holds)"},
    };
    for (const auto& c : cases) {
        Saver saver;
        const std::string start = saver.Add("0123456789");
        // Turns pairs into the three parallel lists. With the block starting at 7, the second
        // sound {4, 6} becomes offset "11", size "6" and name b.wav.
        const auto list = [&](const std::vector<std::pair<int, int>>& items, TStringList& offsets,
                              TStringList& sizes, TStringList& names, const char* extension) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                offsets.push_back(std::to_string(std::stoi(start) + items[i].first));
                sizes.push_back(std::to_string(items[i].second));
                names.push_back(std::string(1, static_cast<char>('a' + i)) + extension);
            }
        };
        TSSFileLocations& s = saver.settings;
        list(c.sounds, s.SndCommaList, s.SndSizesCommaList, s.SndFileNamesCommaList, ".wav");
        list(c.flash, s.FlashCommaList, s.FlashSizesCommaList, s.FlashFileNamesCommaList, ".swf");
        // Replaces the generated names, and has to run after the lists are filled, since it sets
        // entries that already exist.
        for (std::size_t i = 0; i < c.names.size(); ++i) s.SndFileNamesCommaList.Set(i, c.names[i]);
        const TTempFile file(saver.bytes);
        TContentFile content(file.Path());
        TPrivateDirectory dir;
        std::string error;
        try {
            ExtractContentItems(content, s, dir, saver.Block());
        } catch (const EReadError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.what;
        // The files are compared only for cases in which everything is written.
        if (!c.error.empty()) continue;
        for (std::size_t i = 0; i < c.sounds.size(); ++i)
            EXPECT_EQ(FileBytes(fs::path(dir.Path()) / std::string(s.SndFileNamesCommaList[i])),
                      std::string("0123456789").substr(c.sounds[i].first, c.sounds[i].second))
                << c.what;
    }
}

TEST(Extraction, ASoundListedAgainUnderItsNameIsWrittenOnce) {
    // A thousand entries of the whole block: written once, it fits.
    Saver saver;
    // Counted entry by entry this would be 70,000,000 bytes from a block of 70,000. Entries that
    // agree in offset, size and name must therefore be counted a single time, or the extraction
    // would be refused.
    const std::string offset = saver.Add(Pattern(70'000));
    for (int i = 0; i < 1000; ++i) {
        saver.settings.SndCommaList.push_back(offset);
        saver.settings.SndSizesCommaList.push_back("70000");
        saver.settings.SndFileNamesCommaList.push_back("loop.wav");
    }
    const TTempFile file(saver.bytes);
    TContentFile content(file.Path());
    TPrivateDirectory dir;
    ExtractContentItems(content, saver.settings, dir, saver.Block());
    EXPECT_EQ(FileBytes(fs::path(dir.Path()) / "loop.wav"), Pattern(70'000));
}

}  // namespace
