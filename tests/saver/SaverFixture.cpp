/*
 * Builds saver files in memory and runs a real saver window on a headless back end for the other
 * tests. MakeSaverFile writes pictures, extras and settings through a TContentBuilder and stores
 * the result as a temporary file. SaverRun prepares the back end, creates the window and shows it,
 * after which RunUntil drives the message loop.
 */
#include "saver/SaverFixture.h"

#include <sstream>

#include "content/ComponentWriter.h"
#include "platform/app/Application.h"
#include "platform/pictures/BmpFile.h"
#include "saver/SaverMode.h"

std::string SolidPictureStream(int width, int height, TColor color) {
    return WriteImageStream("TBitmap", EncodeBmp(*SolidBitmap(width, height, color)));
}

std::unique_ptr<TTempFile> MakeSaverFile(const std::vector<std::string>& pictureStreams,
                                         const std::function<void(TSSFileLocations&)>& tune,
                                         const std::function<void(TContentBuilder&)>& more) {
    std::ostringstream out;
    TContentBuilder builder(out, "PROGRAM");
    for (std::size_t i = 0; i < pictureStreams.size(); ++i) {
        std::string name = std::to_string(i);
        name += ".bmp";
        builder.AddPicture(pictureStreams[i], name);
    }
    if (more) more(builder);
    TSSFileLocations& s = builder.Settings;
    // Defaults come before `tune`, so a test can override them, and both come before Finish, which
    // completes the content.
    s.Interval = 1000;
    s.lExitKeyPress = s.lExitMouseClick = s.lExitMouseMove = true;
    s.Ver = "photo";
    s.EffectCommaList = {"0"};
    if (tune) tune(s);
    builder.Finish();
    return std::make_unique<TTempFile>(out.str());
}

SaverRun::SaverRun(const std::string& file, TSize screen,
                   const std::function<void(THeadlessBackend&)>& prepare,
                   const std::function<void(TfrmScrn&)>& setUp) {
    app.Backend().Screen = screen;
    // The back end must be ready before the window is constructed, and `setUp` must run before
    // Show, where the start-up takes place.
    if (prepare) prepare(app.Backend());
    ticker.SetInterval(10);
    SaverMode = smSaver;
    form = std::make_unique<TfrmScrn>(file);
    if (setUp) setUp(*form);
    Application.SetMainForm(form.get());
    form->Show();
    Application.ProcessMessages();
}

// The window goes while the application and its back end still exist. A test may have reset it
// already, which does no harm.
SaverRun::~SaverRun() { form.reset(); }

void SaverRun::RunUntil(const std::function<bool()>& done, int limit) {
    // Reaching the limit is not reported, so a caller has to check afterwards that its condition
    // holds.
    for (int i = 0; i < limit && !done() && !Application.Terminated(); ++i)
        Application.HandleMessage();
}

TColor SaverRun::Centre() {
    return PixelAt(app.Backend().ScreenOf(*form), form->Width() / 2, form->Height() / 2);
}
