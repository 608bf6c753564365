// The saver's own costs on a 1920 x 1080 screen with 12-megapixel photos, each beside a plain
// full decode of the same photo measured in the same run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "pictures/PhotoJpeg.h"
#include "platform/app/Application.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "saver/FrameComposer.h"
#include "saver/ScreenWindow.h"

namespace {

const TSize kScreen{1920, 1080};

void BM_FullDecodeBaseline(benchmark::State& state) {
    PhotoJpeg();  // made once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(PhotoJpeg()));
}
BENCHMARK(BM_FullDecodeBaseline)->Unit(benchmark::kMillisecond);

// What each slide costs before its transition: the picture's header read, the photo decoded
// at a reduced scale, fitted and framed, and a caption drawn.
void BM_ComposeFrameFromPhoto(benchmark::State& state) {
    TSSFileLocations settings;
    settings.Text = "Summer 2026";
    settings.TextFont.SetSize(24);
    for (auto _ : state) {
        TImage image;
        image.Picture.SetGraphic(std::make_unique<TJPEGImage>(PhotoJpeg()));
        ComposeFrame(image, settings, kScreen);
        benchmark::DoNotOptimize(image.Picture.Graphic());
    }
}
BENCHMARK(BM_ComposeFrameFromPhoto)->Unit(benchmark::kMillisecond);

const std::string& PhotoSaverFile() {
    static const std::string path = [] {
        std::ostringstream out;
        TContentBuilder builder(out, "PROGRAM");
        for (int i = 0; i < 3; ++i)
            builder.AddPicture(WriteImageStream("TJPEGImage", PhotoJpeg()), "photo.jpg");
        builder.Settings.Interval = 5000;
        builder.Settings.Text = "Summer 2026";
        builder.Settings.Ver = "photo";
        builder.Settings.EffectCommaList = {"84"};
        builder.Finish();
        std::string file = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        file += "/tolvex-bench-saver";
        std::ofstream(file, std::ios::binary) << out.str();
        return file;
    }();
    return path;
}

// From the saver window's creation to the first frame of its first transition: the start-up,
// the file read, the photo composed and the frame rendered and presented (to memory here).
void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string& file = PhotoSaverFile();
    for (auto _ : state) {
        auto backend = std::make_unique<THeadlessBackend>();
        backend->Screen = kScreen;
        Application.SetBackend(std::move(backend));
        Application.ResetTerminated();
        {
            TfrmScrn form(file);
            Application.SetMainForm(&form);
            bool first = false;
            form.SlideView.OnProgress = [&](TObject*) {
                if (!first) form.EndShow();
                first = true;
            };
            form.Show();
            while (!Application.Terminated()) Application.HandleMessage();
        }
        Application.SetBackend(nullptr);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
