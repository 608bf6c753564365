// The tolvex program. Until the saver window arrives it tells what slideshow it carries.
#include <iostream>
#include <memory>

#include "content/ContentFile.h"
#include "platform/app/Application.h"
#include "platform/backends/headless/HeadlessBackend.h"

int main() {
    // The SDL back end replaces this one together with the saver window.
    Application.SetBackend(std::make_unique<THeadlessBackend>());
    try {
        TContentFile self;
        const auto settings = self.ReadSettings();
        if (!settings) {
            std::cout << "tolvex: no slideshow is appended to this program; build one with "
                         "tolvex-pack build\n";
            return 0;
        }
        std::cout << "tolvex: \"" << settings->Title << "\" by " << settings->Author << ": "
                  << settings->PicCount() << " pictures, " << settings->SndCount()
                  << " music pieces, " << (settings->LogoFileName.empty() ? "no logo" : "a logo")
                  << ", " << settings->EffectCount() << " transition styles, " << settings->Interval
                  << " ms a picture.\n"
                  << "tolvex: the full-screen show is not built yet; tolvex-render shows the "
                     "transitions.\n";
    } catch (const std::exception& e) {
        std::cout << "tolvex: no readable slideshow is appended to this program (" << e.what()
                  << ")\n";
    }
    return 0;
}
