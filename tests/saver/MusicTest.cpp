/*
 * Runs whole shows on a headless back end whose music player is scripted, and checks which sound
 * files are loaded, in what order and when. A test builds a saver file with MusicShow, starts it
 * through MusicRun, then makes pieces end by hand and lets the message loop react. The player's
 * log is the main evidence. Time comes from the application's own clock, which the tests move or
 * let the loop run, so pauses between pieces can be checked. The random generator is shared, and
 * is seeded before the window starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "saver/SaverFixture.h"

namespace fs = std::filesystem;

namespace {

// A show of one picture standing still, with the pieces "a.wav", "b.wav" and "c.wav".
std::unique_ptr<TTempFile> MusicShow(const std::function<void(TSSFileLocations&)>& tune = {}) {
    return MakeSaverFile(
        {SolidPictureStream(8, 6, clRed)},
        [&](TSSFileLocations& s) {
            s.Interval = 0;
            s.SoundRandom = 1;
            // Applied after the defaults above, so a test can override the interval and the order
            // as well.
            if (tune) tune(s);
        },
        [](TContentBuilder& b) {
            for (const char* name : {"a.wav", "b.wav", "c.wav"}) b.AddSound("RIFF", name);
        });
}

// A running show together with its scripted player. The first piece has been loaded by the time
// the constructor returns, unless the music is muted or fails.
struct MusicRun {
    // The comma expression seeds the generator before SaverRun is constructed, since the window
    // draws from it while starting. The script runs inside that construction, before the window
    // exists, so it can break the player or set another seed in time for the first piece.
    explicit MusicRun(const TTempFile& file,
                      const std::function<void(TScriptedMusic&)>& script = {})
        : run((SetRandSeed(0), file.Path()), {64, 48}, [&](THeadlessBackend& b) {
              if (script) script(*b.Music);
          }) {}

    TScriptedMusic& Music() { return *run.app.Backend().Music; }

    // The file names of the pieces loaded so far, in order.
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        // The log mixes loads with other entries such as plays. The prefix "load " is five
        // characters long, hence the substr(5), and the directory is dropped because it differs
        // from run to run.
        for (const std::string& entry : Music().Log)
            if (entry.starts_with("load ")) names.emplace_back(FileNameOf(entry.substr(5)));
        return names;
    }

    // The piece playing runs out after a while, and the loop takes the news.
    void PieceRunsOut() {
        // With nothing playing this fails the test and leaves the helper, but the calling test
        // goes on.
        ASSERT_FALSE(Music().Playing().empty());
        // The clock moves before the piece ends, so the piece counts as one that really played.
        // Without this it would seem to end at once, and the next start would be put off by a
        // pause.
        run.app.Clock().Advance(3000);
        Music().EndPlay();
        Application.ProcessMessages();
    }

    SaverRun run;
};

// Puts CONTROL.INI beside the saver file. With `linked` the text goes to a second file and
// CONTROL.INI becomes a symbolic link to it.
void WriteControlIni(const TTempFile& file, const std::string& text, bool linked = false) {
    const fs::path ini = fs::path(file.Directory()) / "CONTROL.INI";
    // An old file or link has to go first: create_symlink fails if the name exists, and writing
    // through an old link would change its target.
    fs::remove(ini);
    std::ofstream(linked ? fs::path(ini.string() + ".elsewhere") : ini) << text;
    if (linked) fs::create_symlink(ini.string() + ".elsewhere", ini);
}

using Names = std::vector<std::string>;

}  // namespace

TEST(Music, EachOrderPlaysPiecesAsItsTableSays) {
    // From a generator state of 0, draws over three pieces come out 0, 0, 2, 0, 0, 2; a state
    // of 0xE6B05733 makes the first draw 2.
    const struct {
        std::int32_t soundRandom;
        std::uint32_t seed;
        Names expected;
    } cases[] = {
        {1, 0, {"a.wav", "b.wav", "c.wav", "a.wav", "b.wav"}},
        {0, 0, {"a.wav", "b.wav", "c.wav", "a.wav", "b.wav"}},
        {2, 0, {"a.wav", "a.wav", "c.wav", "a.wav", "a.wav"}},
        {3, 0, {"a.wav", "a.wav", "a.wav", "a.wav", "a.wav"}},
        {3, 0xE6B05733, {"c.wav", "c.wav", "c.wav", "c.wav", "c.wav"}},
    };
    for (const auto& c : cases) {
        const auto file = MusicShow([&](TSSFileLocations& s) { s.SoundRandom = c.soundRandom; });
        // The constructor has already seeded 0 at this point; the script then replaces it with the
        // seed of the case, before the queue makes its first draw.
        MusicRun m(*file, [&](TScriptedMusic&) { SetRandSeed(c.seed); });
        // Starts at 1 because the first piece was loaded during start-up: five expected names need
        // four endings.
        for (std::size_t i = 1; i < c.expected.size(); ++i) m.PieceRunsOut();
        EXPECT_EQ(m.Loaded(), c.expected) << "SoundRandom " << c.soundRandom;
    }
}

TEST(Music, PiecesPlayFromTheExtractedFilesOneAtATime) {
    const auto file = MusicShow();
    MusicRun m(*file);
    const std::string dir = m.run.form->ExtractionDirectory()->Path();
    EXPECT_EQ(m.Music().Playing(), (fs::path(dir) / "a.wav").string());
    m.PieceRunsOut();
    EXPECT_EQ(m.Music().Playing(), (fs::path(dir) / "b.wav").string());
    EXPECT_EQ(m.Music().Log.size(), 4u) << "load, play, load, play: nothing stopped between";
    EXPECT_EQ(m.Music().OpenOutputs, 1) << "one device for the whole run";
    // Destroys the window alone. The back end belongs to the run and stays, so its player can
    // still be examined below.
    m.run.form.reset();
    EXPECT_EQ(m.Music().OpenOutputs, 0) << "let go at the end of the run";
    // The player has to let go of its file before the extraction directory is deleted; this flag
    // would record the wrong order.
    EXPECT_FALSE(m.Music().ReleasedAfterFileWasGone);
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(m.Music().Playing().empty());
}

TEST(Music, MuteSettingAndContentKindDecideWhetherMusicPlays) {
    const struct {
        const char* what;
        bool lMute;
        std::string ini;  // empty: no CONTROL.INI
        // Compared with regard to case: "photo" has music, "Photo" does not. The section and key
        // names in the ini text are matched without regard to case.
        std::string ver;
        bool plays;
        bool linked = false;  // CONTROL.INI a link to a file holding `ini`
    } cases[] = {
        {"nothing says mute", false, "", "photo", true},
        {"muted in the content", true, "", "photo", false},
        {"muted by the setting", false, "[Setup]\nmute=1\n", "photo", false},
        {"the setting unmutes", true, "[setup]\nMUTE=0\n", "photo", true},
        {"a value that is no number keeps the content's", true, "[Setup]\nmute=on\n", "photo",
         false},
        {"other content kinds have no music", false, "", "Photo", false},
        {"a linked setting is not read", false, "[Setup]\nmute=1\n", "photo", true, true},
        {"a linked setting leaves the content's mute", true, "[Setup]\nmute=0\n", "photo", false,
         true},
    };
    for (const auto& c : cases) {
        const auto file = MusicShow([&](TSSFileLocations& s) {
            s.lMute = c.lMute;
            s.Ver = c.ver;
        });
        // Written before the run is constructed, because the setting is read while the show
        // starts.
        if (!c.ini.empty()) WriteControlIni(*file, c.ini, c.linked);
        MusicRun m(*file);
        EXPECT_EQ(!m.Loaded().empty(), c.plays) << c.what;
        EXPECT_EQ(m.Music().OpenOutputs, c.plays ? 1 : 0) << c.what;
        EXPECT_TRUE(m.run.app.Backend().Errors.empty()) << c.what;
        // Nothing else changes: the sound files are there all the same.
        EXPECT_TRUE(fs::exists(fs::path(m.run.form->ExtractionDirectory()->Path()) / "c.wav"));
    }
}

TEST(Music, AFailureSilencesTheMusicButNotTheShow) {
    const struct {
        const char* what;
        std::function<void(TScriptedMusic&)> breakIt;
        Names loaded;
    } cases[] = {
        {"no sound device", [](TScriptedMusic& m) { m.DeviceAvailable = false; }, {}},
        {"an undecodable piece",
         [](TScriptedMusic& m) { m.Undecodable.insert("b.wav"); },
         {"a.wav", "b.wav"}},
        {"an unplayable piece",
         [](TScriptedMusic& m) { m.Unplayable.insert("b.wav"); },
         {"a.wav", "b.wav"}},
    };
    for (const auto& c : cases) {
        // A picture interval is needed here, as MusicShow's default of 0 would never move PicIndex
        // on and the show could not be seen to continue.
        const auto file = MusicShow([](TSSFileLocations& s) { s.Interval = 1000; });
        MusicRun m(*file, c.breakIt);
        // The broken piece is "b.wav", so "a.wav" must run out first. Without a device nothing
        // ever plays, and the helper's own assertion would fail.
        if (!c.loaded.empty()) m.PieceRunsOut();
        EXPECT_TRUE(m.Music().Playing().empty()) << c.what;
        // Time passes, pictures follow one another, and the music stays off.
        m.run.RunUntil([&] { return m.run.app.Clock().Now() > 1'030'000; });
        EXPECT_GT(m.run.form->Pictures().PicIndex(), 0) << c.what;
        // The list has not grown since the failure: neither the broken piece nor "c.wav" after it
        // was tried.
        EXPECT_EQ(m.Loaded(), c.loaded) << c.what;
        EXPECT_TRUE(m.run.app.Backend().Errors.empty()) << c.what;
    }
}

TEST(Music, APieceThatEndsAtOnceIsStartedAgainOnlyAfterGrowingPauses) {
    // One piece over and over, so that the same file is started each time and only the pace
    // varies.
    const auto file = MusicShow([](TSSFileLocations& s) { s.SoundRandom = 3; });
    MusicRun m(*file);
    const std::uint64_t start = m.run.app.Clock().Now();
    int plays = 0;
    m.run.RunUntil([&] {
        // Ends the piece in the same pass in which it is found playing, without moving the clock,
        // so it looks like a piece with no length.
        if (!m.Music().Playing().empty()) {
            ++plays;
            m.Music().EndPlay();
        }
        return m.run.app.Clock().Now() - start > 30'000;
    });
    // Pauses of 250, 500, 1000, 2000, 4000 ms, then 8000 ms each: nine plays in 30 s.
    EXPECT_GE(plays, 8);
    EXPECT_LE(plays, 10);

    // A piece that plays for a while puts the pace back to normal.
    m.run.RunUntil([&] { return !m.Music().Playing().empty(); });
    // Three seconds of playing are enough to reset the pause, which had grown to 8000 ms by now.
    m.PieceRunsOut();
    EXPECT_FALSE(m.Music().Playing().empty()) << "the next play starts without a pause";
}
