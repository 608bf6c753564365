/*
 * Plays whole slide shows and checks which picture comes next, in which style and at what time. A
 * test packs pictures and settings into a saver file, opens it as a SaverRun and lets it run until
 * enough transitions have ended. Steps listens to the slide view's progress and completion events
 * and keeps one list per observation, so entry i of each list belongs to transition i. It has to
 * be attached before the first transition runs, and the tests then compare its lists with
 * sequences worked out by hand. Pictures that cannot be shown are followed through the captured
 * error output as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ComponentWriter.h"
#include "platform/app/Application.h"
#include "platform/system/Random.h"
#include "saver/SaverFixture.h"
#include "support/ScanJpeg.h"

namespace {

const TColor kColours[] = {clRed, clLime, clBlue};

// Each picture is a single colour of its own, so one pixel of the screen is enough to tell which
// of them is showing.
std::vector<std::string> ThreePictures() {
    return {SolidPictureStream(8, 6, clRed), SolidPictureStream(8, 6, clLime),
            SolidPictureStream(8, 6, clBlue)};
}

// Records what each transition ended on and when it began and ended.
struct Steps {
    // Both handlers capture this, so the object must stay where it was built and outlive every run
    // of the show. The tests declare it after the SaverRun and do not copy it.
    explicit Steps(SaverRun& run) : run(run) {
        run.form->SlideView.OnProgress = [this](TObject*) {
            // Progress is reported repeatedly during a transition. The first call after a
            // completion marks the start, and the flag keeps the later ones from adding entries.
            if (!inTransition) {
                starts.push_back(Clock().Now());
                const TBitmap* old = this->run.form->SlideView.OldBitmap();
                // Without an old bitmap a 0 is stored instead of nothing, which keeps oldCentre in
                // step with starts.
                oldCentre.push_back(old ? PixelAt(*old, old->Width() / 2, old->Height() / 2) : 0);
            }
            inTransition = true;
        };
        // All four values are taken inside the completion event. PicIndex in particular still
        // names the picture just shown at that point; read later, it would have moved on by one.
        run.form->SlideView.OnComplete = [this](TObject*) {
            inTransition = false;
            ends.push_back(Clock().Now());
            shown.push_back(PixelAt(this->run.form->SlideView.ScreenBitmap(), 32, 24));
            styles.push_back(this->run.form->SlideView.Style());
            picIndex.push_back(this->run.form->Pictures().PicIndex());
        };
    }
    // The count covers the life of the object, not this call: after RunSteps(3), RunSteps(5) waits
    // for two more. Callers check the sizes before they index the lists, so a run that falls short
    // fails cleanly.
    void RunSteps(std::size_t n) {
        run.RunUntil([&] { return shown.size() >= n; });
    }
    SaverRun& run;
    bool inTransition = false;
    std::vector<std::uint64_t> starts, ends;
    std::vector<TColor> shown, oldCentre;
    std::vector<int> styles, picIndex;
};

}  // namespace

// Three pictures against two effects make the two cycles wrap apart from each other: pictures
// repeat from the fourth step, styles from the third. Five steps cover both wraps.
TEST(Sequencer, ShowsThePicturesInOrderAndWraps) {
    const auto file = MakeSaverFile(ThreePictures(), [](TSSFileLocations& s) {
        s.lStretch = true;
        s.EffectCommaList = {"5", "9"};
    });
    SaverRun run(file->Path());
    Steps steps(run);
    // Has to be checked before RunSteps, since building SaverRun and Steps has not started the
    // show yet.
    EXPECT_FALSE(run.form->ShowStarted) << "no picture during the start-up";
    steps.RunSteps(5);
    ASSERT_EQ(steps.shown.size(), 5u);
    EXPECT_EQ(steps.shown, (std::vector<TColor>{clRed, clLime, clBlue, clRed, clLime}));
    EXPECT_EQ(steps.styles, (std::vector<int>{5, 9, 5, 9, 5}));
    // PicIndex moves on after the transition; it holds 3 until the fourth step wraps it.
    EXPECT_EQ(steps.picIndex, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_FALSE(Application.OnIdle) << "the idle handler has gone, so the loop can sleep";
}

// Looks at the bitmap each transition starts from. With clearing on it is the yellow background;
// with clearing off it is the previous picture, so the second transition starts from red and the
// third from lime. Entry 0 is left out because no picture came before it.
TEST(Sequencer, ClearingTheOldImageStartsEachTransitionFromTheBackground) {
    for (const bool clear : {false, true}) {
        const auto file = MakeSaverFile(ThreePictures(), [clear](TSSFileLocations& s) {
            s.lStretch = true;
            s.lClearOldImage = clear;
            s.Background = clYellow;
            s.EffectCommaList = {"5"};
        });
        SaverRun run(file->Path());
        Steps steps(run);
        steps.RunSteps(3);
        ASSERT_EQ(steps.oldCentre.size(), 3u);
        EXPECT_EQ(steps.oldCentre[1], clear ? clYellow : clRed);
        EXPECT_EQ(steps.oldCentre[2], clear ? clYellow : clLime);
    }
}

TEST(Sequencer, PicIndexPassesTheEndUntilTheNextStepWrapsIt) {
    const auto file = MakeSaverFile(ThreePictures());
    SaverRun run(file->Path());
    Steps steps(run);
    steps.RunSteps(3);
    // The third entry is recorded while PicIndex is still 2. The show timer being enabled again is
    // the sign that the step has finished and moved the index to 3, one past the last picture.
    run.RunUntil([&] { return run.form->ShowTimer->Enabled(); });
    EXPECT_EQ(run.form->Pictures().PicIndex(), 3);
}

// The transition is required to last more than 500, which is what makes the test tell the two ways
// of counting apart. Counted from the start of a transition, an interval of 700 would leave a gap
// of less than 200 after its end, and the lower bound would fail.
TEST(Sequencer, TheIntervalIsCountedFromTheEndOfEachTransition) {
    const auto file = MakeSaverFile(ThreePictures(), [](TSSFileLocations& s) {
        s.Interval = 700;
        s.EffectCommaList = {"5"};
    });
    SaverRun run(file->Path());
    Steps steps(run);
    steps.RunSteps(3);
    ASSERT_EQ(steps.starts.size(), 3u);
    // Each gap needs the end of the step before it, so three steps give two gaps. The times are
    // unsigned: a start earlier than the previous end would wrap to a huge number and fail the
    // upper bound.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_GT(steps.ends[i - 1], steps.starts[i - 1] + 500) << "a whole transition ran";
        EXPECT_GE(steps.starts[i] - steps.ends[i - 1], 700u);
        EXPECT_LT(steps.starts[i] - steps.ends[i - 1], 700u + 42u) << "at most one frame later";
    }
}

TEST(Sequencer, WithoutPicturesOrIntervalTheShowStandsStill) {
    {
        const auto file = MakeSaverFile({}, [](TSSFileLocations& s) { s.Background = clRed; });
        SaverRun run(file->Path());
        // The condition is never true, so the run goes on to its limit. That is how these tests
        // show that nothing further happens.
        run.RunUntil([] { return false; }, 50);
        EXPECT_TRUE(run.form->ShowStarted);
        EXPECT_FALSE(run.form->ShowTimer->Enabled());
        EXPECT_EQ(run.Centre(), clRed) << "the control's background only";
    }
    {
        const auto file =
            MakeSaverFile(ThreePictures(), [](TSSFileLocations& s) { s.Interval = 0; });
        SaverRun run(file->Path());
        Steps steps(run);
        run.RunUntil([] { return false; }, 2000);
        EXPECT_EQ(steps.shown, (std::vector<TColor>{clRed})) << "a zero interval never fires";
    }
}

// With an empty list there is nothing to pick, in turn or otherwise, and the style is 0. With the
// random setting each step draws an index into the list, and repeats are possible.
TEST(Sequencer, AnEmptyEffectListGivesStyleZeroAndRandomStylesDrawFromTheGenerator) {
    {
        const auto file =
            MakeSaverFile(ThreePictures(), [](TSSFileLocations& s) { s.EffectCommaList = {}; });
        SaverRun run(file->Path());
        Steps steps(run);
        steps.RunSteps(2);
        EXPECT_EQ(steps.styles, (std::vector<int>{0, 0}));
    }
    {
        // Rectangle-copy styles draw nothing themselves, so each step takes exactly one
        // number: from a generator at 0, Random(4) gives 0, 0, 3, 0, 1, 2 (worked out from the
        // generator's formula by hand).
        const auto file = MakeSaverFile(ThreePictures(), [](TSSFileLocations& s) {
            s.EffectCommaList = {"7", "260", "11", "300"};
            s.lRandomStyle = true;
        });
        // Seeded before the run is built, so the first style comes from the first draw after 0.
        // Any other draw in between would shift the whole sequence.
        SetRandSeed(0);
        SaverRun run(file->Path());
        Steps steps(run);
        // The indexes 0, 0, 3, 0, 1, 2 pick 7, 7, 300, 7, 260, 11 from the list, and 300 keeps its
        // low byte, 300 - 256 = 44.
        steps.RunSteps(6);
        // 260 and 300 land in the style's byte as 4 and 44.
        EXPECT_EQ(steps.styles, (std::vector<int>{7, 7, 44, 7, 4, 11}));
        EXPECT_EQ(run.form->StyleChoice().StyleIndex(), 0) << "untouched in the random mode";
    }
}

// The start-up takes its seed from the clock, so the test cannot choose it. It reads the seed left
// after the shuffle, walks it back to the beginning and replays the five draws forwards. A shuffle
// that draws from the remaining entries alone would give another order and fail here.
TEST(Sequencer, ShuffleReseedsAndSwapsWithDrawsFromTheWholeList) {
    // Five pictures told apart by colour; the order after the start-up's shuffle is worked
    // out here from the seed the shuffle left behind, with the generator written out anew.
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia};
    std::vector<std::string> pictures;
    for (TColor c : colours) pictures.push_back(SolidPictureStream(8, 6, c));
    const auto file = MakeSaverFile(pictures, [](TSSFileLocations& s) {
        s.lRandomPic = true;
        s.lStretch = true;
    });
    SaverRun run(file->Path());
    // Read straight after construction. A later draw would move the seed on, and five steps back
    // would no longer reach the start.
    const std::uint32_t after = GetRandSeed();
    // Step the generator back five times: seed = (seed - 1) * inverse(134775813).
    constexpr std::uint32_t kInverse = 3645876429u;  // 134775813 * 3645876429 = 1 mod 2^32
    std::uint32_t seed = after;
    for (int i = 0; i < 5; ++i) seed = (seed - 1u) * kInverse;
    // A day has 86,400,000 milliseconds, about a fiftieth of the 32-bit range. The bound therefore
    // also backs up the count of five draws, as a wrong count would most likely land above it.
    EXPECT_LT(seed, 24u * 60 * 60 * 1000) << "reseeded from the time of day";

    std::vector<int> order = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        seed = seed * 134775813u + 1u;
        // Scales the seed to 0 to 4 by keeping the high half of a 64-bit product; a 32-bit product
        // would lose that half. A seed of 2^31 gives 2.5 * 2^32, hence 2.
        const int j = static_cast<int>((std::uint64_t{seed} * 5u) >> 32);
        // j may lie before i or equal it; in the latter case the entry stays where it is.
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    Steps steps(run);
    steps.RunSteps(5);
    ASSERT_EQ(steps.shown.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(steps.shown[i], colours[order[i]]) << "slide " << i;
}

// Five shown slides bring the middle picture's turn round twice: red, skipped, blue, red, skipped,
// blue, red. That is what lets the test see that the second skip adds no line.
TEST(Sequencer, APictureThatCannotBeShownGivesItsTurnToTheNextAndIsReportedOnce) {
    const struct {
        const char* what;
        std::string middle;
        std::vector<TColor> shown;
        std::string reported;  // how the cause after "picture 2 of 3 skipped: " begins
    } cases[] = {
        {"a bitmap that does not decode",
         WriteImageStream("TBitmap", "BM but no bitmap"),
         {clRed, clBlue, clRed, clBlue, clRed},
         "Error reading TImage.Picture.Data: Bitmap image is not valid"},
        {"no component stream at the offset",
         "not a stream",
         {clRed, clBlue, clRed, clBlue, clRed},
         "Invalid stream format"},
        // Its bytes are no text: the line shows them as "?" and stays one line.
        {"a class name of control bytes",
         std::string("TPF0\x06"
                     "ab\ncd\x01",
                     11),
         {clRed, clBlue, clRed, clBlue, clRed},
         "Class ab?cd? not found"},
        // Its header reads, but 704 passes over 121 megapixels are not tried.
        {"a JPEG too costly to decode",
         WriteImageStream("TJPEGImage", ManyScanJpeg(11000, 11000, 704)),
         {clRed, clBlue, clRed, clBlue, clRed},
         "too costly to decode: 704 scans of 11000 x 11000"},
        // Not a failure: the frame of background and caption takes its turn.
        {"a graphic class without a reader",
         WriteImageStream("TMetafile", "whatever"),
         {clRed, clGreen, clBlue, clRed, clGreen},
         ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pictures = ThreePictures();
        pictures[1] = c.middle;
        const auto file = MakeSaverFile(pictures, [](TSSFileLocations& s) {
            s.lStretch = true;
            s.Background = clGreen;
        });
        // Capturing starts before the run is built and ends after the inner block has destroyed
        // it, so output from start-up and tear-down counts too.
        testing::internal::CaptureStderr();
        {
            SaverRun run(file->Path());
            Steps steps(run);
            steps.RunSteps(5);
            EXPECT_EQ(steps.shown, c.shown) << c.what;
            EXPECT_TRUE(run.app.Backend().Errors.empty()) << c.what << ": no message box";
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // For the class without a reader the prefix is empty and matches any text. There the count
        // of line ends, which must be 0, shows that nothing was reported.
        const std::string expected =
            c.reported.empty()
                ? ""
                : "tolvex: " + file->Path() + ": picture 2 of 3 skipped: " + c.reported;
        EXPECT_TRUE(err.starts_with(expected)) << c.what << ": " << err;
        // This count also covers the class name with a line break in it: passed through unchanged,
        // it would make two lines.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.reported.empty() ? 0 : 1)
            << c.what << ": once, though shown twice";
    }
}

TEST(Sequencer, WhenNoPictureCanBeShownTheBackgroundCaptionAndLogoStandAndTheTimerRetries) {
    const auto file = MakeSaverFile(
        {WriteImageStream("TBitmap", "BM one"), WriteImageStream("TBitmap", "BM two")},
        [](TSSFileLocations& s) {
            s.Background = clGreen;
            s.Text = "Caption";
            s.TextFont.Color = clWhite;
            s.LogoLayout = 1;
        },
        [](TContentBuilder& b) { b.AddLogo(SolidPictureStream(6, 4, clYellow), "logo.bmp"); });
    testing::internal::CaptureStderr();
    {
        SaverRun run(file->Path());
        std::vector<std::uint64_t> rounds;
        // The show's own handler is kept and called from the wrapper, so the rounds are timed
        // without changing what they do.
        const auto step = run.form->ShowTimer->OnTimer;
        run.form->ShowTimer->OnTimer = [&](TObject* sender) {
            rounds.push_back(Clock().Now());
            step(sender);
        };
        run.RunUntil([&] { return rounds.size() >= 3; });
        ASSERT_EQ(rounds.size(), 3u);
        // No interval is set in this file, so the bound rests on the default one. It would fail if
        // the show kept retrying the pictures without a pause.
        for (std::size_t i = 1; i < rounds.size(); ++i)
            EXPECT_GE(rounds[i] - rounds[i - 1], 1000u) << "one round per interval";

        const TBitmap& screen = run.app.Backend().ScreenOf(*run.form);
        EXPECT_EQ(run.Centre(), clGreen);
        EXPECT_EQ(PixelAt(screen, 2, 2), clYellow) << "the logo";
        bool caption = false;
        // Searches the bottom 12 of 48 rows for any pixel that is not background, which leaves the
        // font's shapes out of it. The logo is 4 high and covers row 2, so it cannot reach these
        // rows.
        for (int y = 36; y < 48; ++y)
            for (int x = 0; x < 64; ++x) caption = caption || PixelAt(screen, x, y) != clGreen;
        EXPECT_TRUE(caption) << "the caption along the bottom";
        EXPECT_TRUE(run.app.Backend().Errors.empty());

        run.app.Backend().Inject(
            {.kind = TInputEvent::Kind::KeyDown, .window = run.form->Handle(), .Key = 32});
        run.RunUntil([] { return false; }, 10);
        EXPECT_TRUE(Application.Terminated()) << "a key still ends the show";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Two lines for two pictures, although the timer came round three times.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("picture 1 of 2 skipped"), std::string::npos) << err;
    EXPECT_NE(err.find("picture 2 of 2 skipped"), std::string::npos) << err;
}
