#include "support/PinnedRuns.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/system/Random.h"
#include "support/FramePictures.h"
#include "support/HeadlessApp.h"
#include "transition/TransitionImage.h"

namespace {

constexpr const char* kRegenerate =
    "# After a deliberate change of look regenerate with build/tests/pin_frames: it prints\n"
    "# the rows that changed; review them, then commit this table and its .frames file.\n"
    "# Pixels in messages: picture N at (x, y) is that pixel of the picture tagged N.\n";

struct Shape {
    const char* Name;
    int W, H;
};
// Odd sizes, small enough for a small table, large enough that bands and pieces differ.
constexpr Shape kShapes[] = {{"landscape", 61, 41}, {"portrait", 41, 61}};

std::vector<PinnedFrame> RenderStyleFrames() {
    std::vector<PinnedFrame> frames;
    std::vector<TaggedPair> pairs;
    for (const Shape& s : kShapes) pairs.push_back(TaggedPair{s.W, s.H});
    for (int style = 0; style <= 129; ++style)
        for (std::size_t p = 0; p < pairs.size(); ++p)
            for (int progress : {1, 25, 50, 75, 99}) {
                SetRandSeed(0);
                const RenderedFrame f =
                    RenderFrameOf(*pairs[p].Old, *pairs[p].New, style, progress);
                frames.push_back({"style " + std::to_string(style) + " progress " +
                                      std::to_string(progress) + " " + kShapes[p].Name,
                                  PixelsOf(*f.Screen)});
            }
    return frames;
}

// A control on a fresh headless back end, recording every frame it renders under a key.
class DriverRecorder {
  public:
    explicit DriverRecorder(std::vector<PinnedFrame>& out) : out_(out) {
        window_.SetBounds(0, 0, 200, 150);
        image_->SetParent(&window_);
        image_->OnProgress = [this](TObject*) {
            if (key_.empty()) return;
            out_.push_back({key_ + " frame " + std::to_string(frame_++) + " progress " +
                                std::to_string(image_->Progress()),
                            PixelsOf(image_->ScreenBitmap())});
        };
    }
    // Runs a transition to the tagged picture; records its frames unless `key` is empty.
    void Run(const std::string& key, int style, int step, int tag, bool threaded = false) {
        key_ = key;
        frame_ = 0;
        image_->SetStyle(TShowStyle(style));
        image_->SetStep(std::uint16_t(step));
        TPicture picture;
        picture.SetGraphic(TaggedPicture(kShapes[0].W, kShapes[0].H, tag));
        image_->SetPicture(&picture);
        image_->SetThreaded(threaded);
        image_->Execute();
        while (image_->Busy() && threaded) Application.HandleMessage();
    }

  private:
    HeadlessApp app_;
    TWindow window_;
    std::unique_ptr<TTransitionImage> image_ = std::make_unique<TTransitionImage>();
    std::vector<PinnedFrame>& out_;
    std::string key_;
    int frame_ = 0;
};

std::vector<PinnedFrame> RenderDriverFrames() {
    std::vector<PinnedFrame> frames;
    // A roll (rectangle copies and a mirrored band), a curve region, a ragged and a dissolve
    // region drawn at random, the fade and a swing.
    // The animation thread must hand the main thread the very frames of the loop.
    struct Mode {
        int step;
        bool threaded;
    };
    for (int style : {14, 81, 100, 127, 118, 121})
        for (const Mode m : {Mode{4, false}, Mode{30, false}, Mode{30, true}}) {
            DriverRecorder recorder(frames);
            recorder.Run("", 0, 4, OldTag);
            SetRandSeed(0);
            recorder.Run("style " + std::to_string(style) + " step " + std::to_string(m.step) +
                             (m.threaded ? " threaded" : ""),
                         style, m.step, NewTag, m.threaded);
        }
    // A slideshow's run: each style drawn from the generator that the styles drawn before
    // it have advanced.
    DriverRecorder recorder(frames);
    SetRandSeed(0);
    for (int t = 0; t < 24; ++t) {
        const int style = Random(128);
        recorder.Run("chain " + std::to_string(t) + " style " + std::to_string(style), style, 20,
                     1 + t % 8);
    }
    return frames;
}

std::string TablePath(const char* name) { return std::string(TOLVEX_PIN_DIR) + "/" + name; }

}  // namespace

PinSet StyleFramePins() {
    return {TablePath("transition/effects/pinned_frames"),
            std::string(
                "# Every style byte 0..129 at progress 1, 25, 50, 75 and 99, step 4, the random\n"
                "# generator seeded 0 before each frame, on tagged 61x41 (landscape) and\n"
                "# 41x61 (portrait) pairs: picture 1 old, 2 new.\n") +
                kRegenerate,
            RenderStyleFrames};
}

PinSet DriverFramePins() {
    return {
        TablePath("transition/pinned_driver"),
        std::string("# Whole transitions of a 61x41 control, every frame it renders, in order: a\n"
                    "# few styles from picture 1 to 2 in the loop mode at step 4 and 30 and\n"
                    "# threaded at step 30, the generator seeded 0 before each; then a chain of\n"
                    "# 24 transitions in the loop mode at step 20 to pictures 1..8 in turn,\n"
                    "# styles drawn with Random(128) from a generator seeded 0 once.\n") +
            kRegenerate,
        RenderDriverFrames};
}

void ExpectPinned(const PinSet& set) {
    const Pins pinned = ReadPins(set.Base);
    // Without its frames a later failure could not name its pixel.
    if (!pinned.FramesProblem.empty()) ADD_FAILURE() << pinned.FramesProblem;
    const std::vector<std::string> differences = ComparePins(set.Render(), pinned);
    constexpr std::size_t kShown = 40;
    for (std::size_t i = 0; i < differences.size() && i < kShown; ++i)
        ADD_FAILURE() << differences[i];
    if (differences.size() > kShown)
        ADD_FAILURE() << "and " << differences.size() - kShown << " more rows differ; "
                      << "build/tests/pin_frames --check lists them all";
}
