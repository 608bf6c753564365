#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentBuilder.h"
#include "platform/graphics/Color.h"
#include "saver/ScreenWindow.h"
#include "support/ContentFixtures.h"
#include "support/HeadlessApp.h"

// A picture stream holding a bitmap of one colour.
std::string SolidPictureStream(int width, int height, TColor color);

// A saver file: pictures, then what `more` adds, then the settings as `tune` leaves them.
// The settings start from what a user of the authoring tool gets: every exit allowed.
std::unique_ptr<TTempFile> MakeSaverFile(const std::vector<std::string>& pictureStreams,
                                         const std::function<void(TSSFileLocations&)>& tune = {},
                                         const std::function<void(TContentBuilder&)>& more = {});

// A headless screen of 64 x 48 with a saver window on `file`, shown and started.
struct SaverRun {
    // `prepare` sets the back end up, and `setUp` the window, before the window starts.
    explicit SaverRun(const std::string& file, TSize screen = {64, 48},
                      const std::function<void(THeadlessBackend&)>& prepare = {},
                      const std::function<void(TfrmScrn&)>& setUp = {});
    ~SaverRun();

    // Runs the loop until `done` or `limit` passes of it.
    void RunUntil(const std::function<bool()>& done, int limit = 100000);
    // The colour in the middle of the window.
    TColor Centre();

    HeadlessApp app;
    // Keeps the loop from waiting forever when the show itself has nothing more to do.
    TTimer ticker;
    std::unique_ptr<TfrmScrn> form;
};
