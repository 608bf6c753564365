// The show with its pictures made ahead on a worker: the same pictures and styles in the same
// order as a show that makes each in its own step, and input served while one is still made.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "content/ComponentWriter.h"
#include "content/ContentFile.h"
#include "platform/app/Application.h"
#include "platform/system/Random.h"
#include "saver/HeldFrames.h"
#include "saver/SaverFixture.h"

namespace {

const TColor kColours[] = {clRed, clLime, clBlue, clYellow};
constexpr int kCount = 4;
const int kEffects[] = {5, 9, 13};  // rectangle copies: they draw no numbers themselves

// The program's generator written out anew, with its inverse step.
struct Generator {
    std::uint32_t seed;
    int Draw(int n) {
        seed = seed * 134775813u + 1u;
        return static_cast<int>((std::uint64_t{seed} * static_cast<std::uint32_t>(n)) >> 32);
    }
    static std::uint32_t Back(std::uint32_t seed, int steps) {
        constexpr std::uint32_t kInverse = 3645876429u;  // 134775813 * this = 1 mod 2^32
        for (int i = 0; i < steps; ++i) seed = (seed - 1u) * kInverse;
        return seed;
    }
    void Shuffle(std::vector<int>& order) {
        for (int i = 0; i < kCount; ++i)
            std::swap(order[static_cast<std::size_t>(i)],
                      order[static_cast<std::size_t>(Draw(kCount))]);
    }
};

constexpr std::uint32_t kDayMs = 24u * 60 * 60 * 1000;

}  // namespace

TEST(DecodeAhead, PicturesAndStylesComeInTheOrderOfAShowThatMakesEachInItsStep) {
    const struct {
        const char* what;
        bool shuffle, randomStyle;
        int failing;  // the stored picture that cannot be read, or -1
    } cases[] = {
        {"in order", false, false, -1},
        {"in order, the second one failing", false, false, 1},
        {"shuffled, random styles", true, true, -1},
        {"shuffled, the third one failing", true, false, 2},
        {"shuffled, random styles, the first one failing", true, true, 0},
    };
    constexpr std::size_t kSteps = 11;  // three rounds and more
    for (const auto& c : cases) {
        std::vector<std::string> pictures;
        for (int i = 0; i < kCount; ++i)
            pictures.push_back(i == c.failing ? WriteImageStream("TBitmap", "BM no bitmap")
                                              : SolidPictureStream(8, 6, kColours[i]));
        const auto file = MakeSaverFile(pictures, [&](TSSFileLocations& s) {
            s.lStretch = true;
            s.lRandomPic = c.shuffle;
            s.lRandomStyle = c.randomStyle;
            s.EffectCommaList = {"5", "9", "13"};
        });
        SetRandSeed(0);
        testing::internal::CaptureStderr();
        std::vector<int> shown, styles;
        std::vector<std::uint32_t> seeds, before;  // when each step ended and began
        std::uint32_t afterStart = 0;
        {
            SaverRun run(file->Path());
            afterStart = GetRandSeed();
            run.form->SlideView.OnComplete = [&](TObject*) {
                const TColor centre = PixelAt(run.form->SlideView.ScreenBitmap(), 32, 24);
                shown.push_back(
                    static_cast<int>(std::find(std::begin(kColours), std::end(kColours), centre) -
                                     std::begin(kColours)));
                styles.push_back(run.form->SlideView.Style());
                seeds.push_back(GetRandSeed());
            };
            const auto step = run.form->ShowTimer->OnTimer;
            run.form->ShowTimer->OnTimer = [&](TObject* sender) {
                before.push_back(GetRandSeed());
                step(sender);
            };
            run.RunUntil([&] { return shown.size() >= kSteps; });
        }
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(shown.size(), kSteps) << c.what;

        // Today's sequencer, step by step. A reshuffle's seed comes from the clock: it is found
        // by stepping back from the seed the step left, over the draws the step made. Nothing
        // may draw between the steps: a reshuffle belongs to the step that wraps.
        std::vector<int> order = {0, 1, 2, 3};
        Generator g{afterStart};
        if (c.shuffle) {
            g.seed = Generator::Back(afterStart, kCount);
            ASSERT_LT(g.seed, kDayMs) << c.what << ": the start-up drew " << kCount;
            g.Shuffle(order);
        }
        std::vector<int> expectShown, expectStyles;
        int picIndex = 0, styleIndex = 0;
        for (std::size_t step = 0; step < kSteps; ++step) {
            if (step > 0) {
                EXPECT_EQ(before[step - 1], g.seed) << c.what << ": before step " << step;
            }
            for (;;) {
                if (picIndex > kCount - 1) {
                    picIndex = 0;
                    if (c.shuffle) {
                        g.seed = Generator::Back(seeds[step], kCount + (c.randomStyle ? 1 : 0));
                        ASSERT_LT(g.seed, kDayMs) << c.what << ": step " << step;
                        g.Shuffle(order);
                    }
                }
                if (order[static_cast<std::size_t>(picIndex)] != c.failing) break;
                ++picIndex;
            }
            expectShown.push_back(order[static_cast<std::size_t>(picIndex++)]);
            if (c.randomStyle) {
                expectStyles.push_back(kEffects[g.Draw(3)]);
            } else {
                expectStyles.push_back(kEffects[styleIndex]);
                styleIndex = (styleIndex + 1) % 3;
            }
            EXPECT_EQ(g.seed, seeds[step]) << c.what << ": the draws of step " << step;
        }
        EXPECT_EQ(shown, expectShown) << c.what;
        EXPECT_EQ(styles, expectStyles) << c.what;
    }
}

TEST(DecodeAhead, AKeyWhileThePictureIsStillBeingMadeEndsTheShowAtOnce) {
    const auto file =
        MakeSaverFile({SolidPictureStream(8, 6, clRed), SolidPictureStream(8, 6, clLime),
                       SolidPictureStream(8, 6, clBlue)},
                      {}, [](TContentBuilder& b) { b.AddSound("RIFF", "tune.wav"); });
    const auto stored = TContentFile(file->Path()).ReadSettings();
    const std::int32_t first = stored->GetPicOffset(0), second = stored->GetPicOffset(1);
    auto log = std::make_shared<THeldFrames::Log>();
    SaverRun run(file->Path(), {64, 48}, {}, [&](TfrmScrn& form) {
        form.FrameSource = std::make_shared<THeldFrames>(
            log, std::set<std::int32_t>{second, stored->GetPicOffset(2)});
    });
    ASSERT_TRUE(log->WaitFinished(1));
    EXPECT_EQ(log->Asked, std::vector<std::int32_t>{first}) << "made during the start-up";
    EXPECT_FALSE(run.form->ShowStarted);

    int completed = 0;
    run.form->SlideView.OnComplete = [&](TObject*) { ++completed; };
    run.RunUntil([&] { return completed == 1 && run.form->ShowTimer->Enabled(); });
    {
        // Before the interval has passed, with no loop running: the step itself asked.
        std::unique_lock lock(log->Mutex);
        EXPECT_TRUE(log->Changed.wait_for(lock, std::chrono::seconds(30),
                                          [&] { return log->Asked.size() == 2; }));
        EXPECT_EQ(log->Asked.back(), second) << "the next picture, made while this one stands";
    }

    // When the interval ends the second picture is still held: a key pressed meanwhile, from
    // another thread as the display would, ends the show without it.
    std::chrono::steady_clock::time_point pressed;
    std::jthread key;
    const auto step = run.form->ShowTimer->OnTimer;
    run.form->ShowTimer->OnTimer = [&](TObject* sender) {
        key = std::jthread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pressed = std::chrono::steady_clock::now();
            run.app.Backend().Inject(
                {.kind = TInputEvent::Kind::KeyDown, .window = run.form->Handle(), .Key = 32});
        });
        step(sender);
    };
    run.RunUntil([] { return false; });
    key.join();
    const auto took = std::chrono::steady_clock::now() - pressed;
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(completed, 1) << "no other picture came";
    EXPECT_EQ(log->Finished, 1) << "the second picture is still held";
    // Far under the hold of 30 s; a machine under load may be slow to wake a thread.
    EXPECT_LT(took, std::chrono::seconds(1));

    // Going away does not wait for it either, and leaves no extracted file behind.
    ASSERT_TRUE(run.form->ExtractionDirectory());
    const std::string extracted = run.form->ExtractionDirectory()->Path();
    run.form.reset();
    EXPECT_FALSE(std::filesystem::exists(extracted));
    EXPECT_EQ(log->Finished, 1);
    log->Release();
    ASSERT_TRUE(log->WaitFinished(2));
    EXPECT_TRUE(log->GateRefused) << "the window gone, the worker touches nothing shared";
}
