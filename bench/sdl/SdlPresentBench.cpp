// One transition frame through the SDL back end: the control renders it, the window paints
// the changed area and presents it. Baseline: one present of the whole window, measured in
// the same run. Frame/S/P is style S, averaged over the frames of a transition at Step 4;
// P is the present path (0: automatic, 1: texture, 2: Xlib images). Run it under a
// virtual screen of the size it is about:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_sdl
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/pictures/Picture.h"
#include "support/TestPictures.h"
#include "transition/TransitionImage.h"

namespace {

std::unique_ptr<TPicture> PictureOf(std::unique_ptr<TBitmap> bitmap) {
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

// A full-screen window with the control on it, on a back end with one present path; made
// anew when a benchmark asks for another path.
class Stage {
  public:
    explicit Stage(TSdlPresentPath path) : path_(path) {
        Application.SetBackend(std::make_unique<TSdlBackend>(path));
        window_ = std::make_unique<TWindow>();
        const TSize screen = Application.Backend().ScreenSize();
        window_->SetBounds(0, 0, screen.Width(), screen.Height());
        window_->SetColor(0);
        Application.Backend().MakeTopmost(*window_);
        window_->Show();
        image_ = std::make_unique<TTransitionImage>();
        image_->SetParent(window_.get());
        image_->SetThreaded(false);
        image_->SetDelay(0);
        image_->SetStep(4);
        old_ = PictureOf(MakePhotoLike(screen.Width(), screen.Height(), 1));
        new_ = PictureOf(MakePhotoLike(screen.Width(), screen.Height(), 2));
        Application.ProcessMessages();
    }
    ~Stage() {
        image_.reset();
        window_.reset();
        Application.SetBackend(nullptr);
    }

    TSdlPresentPath Path() const { return path_; }
    TWindow& Window() { return *window_; }

    // Shows the old picture, then prepares the transition to the new one in `style`.
    void Prepare(int style) {
        image_->Stop();
        image_->SetManual(false);
        image_->SetStyle(0);
        image_->SetPicture(old_.get());
        image_->Execute();
        image_->SetStyle(static_cast<TShowStyle>(style));
        image_->SetManual(true);
        image_->SetPicture(new_.get());
        image_->Execute();
    }
    void SetProgress(int progress) { image_->SetProgress(static_cast<std::uint8_t>(progress)); }

  private:
    TSdlPresentPath path_;
    std::unique_ptr<TWindow> window_;
    std::unique_ptr<TTransitionImage> image_;
    std::unique_ptr<TPicture> old_, new_;
};

std::unique_ptr<Stage> stage;

// Null, with the benchmark skipped, when there is no screen to show the stage on.
Stage* StageFor(benchmark::State& state, int pathArgument) {
    const auto path = static_cast<TSdlPresentPath>(pathArgument);
    try {
        if (!stage || stage->Path() != path) {
            stage.reset();
            stage = std::make_unique<Stage>(path);
        }
    } catch (const std::exception& e) {
        stage.reset();
        state.SkipWithError(e.what());
    }
    return stage.get();
}

void FullPresent(benchmark::State& state) {
    Stage* s = StageFor(state, static_cast<int>(state.range(0)));
    if (!s) return;
    const TRegion whole = TRegion::Rect(s->Window().ClientRect());
    for (auto _ : state) Application.Backend().Present(s->Window(), whole);
}

// What one more rectangle costs: a present of one small square, against the full one.
void SquarePresent(benchmark::State& state) {
    Stage* s = StageFor(state, static_cast<int>(state.range(0)));
    if (!s) return;
    const TRegion square = TRegion::Rect(100, 100, 164, 164);
    for (auto _ : state) Application.Backend().Present(s->Window(), square);
}

void Frame(benchmark::State& state) {
    Stage* s = StageFor(state, static_cast<int>(state.range(1)));
    if (!s) return;
    const int style = static_cast<int>(state.range(0));
    int progress = 100;
    for (auto _ : state) {
        if (progress >= 100) {
            state.PauseTiming();
            s->Prepare(style);
            progress = 0;
            state.ResumeTiming();
        }
        progress += 4;
        s->SetProgress(progress);
    }
}

void Paths(benchmark::internal::Benchmark* b) {
    for (int path : {0, 1, 2}) b->Arg(path);
}

void StylesAndPaths(benchmark::internal::Benchmark* b) {
    for (int path : {0, 1, 2})
        for (int style : {5, 84, 118, 127}) b->Args({style, path});
}

}  // namespace

BENCHMARK(FullPresent)->Apply(Paths)->Unit(benchmark::kMillisecond);
BENCHMARK(SquarePresent)->Apply(Paths)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Apply(StylesAndPaths)->Unit(benchmark::kMillisecond);

// The stage goes before the application object does, whatever order the program's
// statics end in.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    stage.reset();
    benchmark::Shutdown();
    return 0;
}
