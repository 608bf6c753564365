// The slide sequence: one picture per step, started by the idle window and then by
// ShowTimer, which is armed again only once the step's transition has ended.
#include "content/ContentFile.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/system/Random.h"
#include "saver/FrameComposer.h"
#include "saver/uScreenSaver.h"

void TfrmScrn::WMStartShow(TMessage&) {
    if (ShowStarted) return;
    ShowStarted = true;
    // Its work is done; left installed it would post again whenever the loop ran dry, and
    // the loop would never sleep.
    Application.OnIdle = nullptr;
    ShowNextPicture(nullptr);
}

void TfrmScrn::ShowNextPicture(TObject*) {
    TSSFileLocations& s = *Settings;
    if (s.PicCount() == 0) return;
    ShowTimer->SetEnabled(false);
    if (PicIndex > s.PicCount() - 1) {
        PicIndex = 0;
        if (s.lRandomPic) ShufflePictures();
    }

    TContentFile file(programFile_);
    std::unique_ptr<TImage> image = file.ReadImageAt(s.GetPicOffset(PicIndex));
    if (SlideView.Busy()) SlideView.Stop();
    ComposeFrame(*image, s, {ScreenWidth(), ScreenHeight()});
    SlideView.Picture().SetGraphic(image->Picture.TakeGraphic());

    if (s.EffectCount() == 0) {
        SlideView.SetStyle(0);
    } else if (s.lRandomStyle) {
        SlideView.SetStyle(static_cast<TShowStyle>(s.GetEffect(Random(s.EffectCount()))));
    } else {
        SlideView.SetStyle(static_cast<TShowStyle>(s.GetEffect(StyleIndex)));
        StyleIndex = StyleIndex < s.EffectCount() - 1 ? StyleIndex + 1 : 0;
    }
    if (s.lClearOldImage) {
        SlideView.Clear();
        SlideView.Update();
    }
    SlideView.Execute();

    image.reset();
    Application.ProcessMessages();
    ++PicIndex;
    ShowTimer->SetEnabled(true);
}

void TfrmScrn::ShufflePictures() {
    TSSFileLocations& s = *Settings;
    Randomize();
    // Every pass draws from the whole list, unlike Fisher-Yates; the draws are part of the
    // program's random sequence.
    for (std::int32_t i = 0; i < s.PicCount(); ++i) {
        const std::int32_t j = Random(s.PicCount());
        const std::int32_t a = s.GetPicOffset(j);
        const std::int32_t b = s.GetPicOffset(i);
        s.SetPicOffset(j, b);
        s.SetPicOffset(i, a);
    }
}
