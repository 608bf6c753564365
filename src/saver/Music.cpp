// The music: the next piece in list order, at random, or one piece over and over.
#include "content/Extraction.h"
#include "saver/ScreenWindow.h"

void TfrmScrn::PlayNextSound() {
    const TSSFileLocations& s = *Settings;
    if (s.SndCount() == 0 || s.lMute || !extracted_) return;
    const auto name = ExtractionName(s.GetSndFileName(music_.Take()));
    mpSaver.FileName = name ? JoinDirFile(extracted_->Path(), *name) : "";
    try {
        mpSaver.Open();
        mpSaver.Play();
    } catch (const std::exception&) {
        // The show never depends on the music: it just stays off.
    }
    mpSaver.SetNotify(true);
}

void TfrmScrn::mpSaverNotify(TObject*) {
    mpSaver.SetNotify(false);
    mpSaver.Stop();
    PlayNextSound();
    mpSaver.SetNotify(true);
}
