// The slide sequence: one picture per step, started by the idle window and then by
// ShowTimer, which is armed again only once the step's transition has ended.
#include <algorithm>
#include <iostream>

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/system/Random.h"
#include "platform/system/Text.h"
#include "saver/FrameComposer.h"
#include "saver/UpcomingPicture.h"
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
    // Armed again however the step ends: no failure may stop the show for good.
    struct Rearm {
        TTimer& timer;
        ~Rearm() { timer.SetEnabled(true); }
    } rearm{*ShowTimer};
    // A picture that cannot be shown gives its turn to the next one at once; after one
    // round with none shown the empty frame stands, and the timer tries again.
    bool shown = false;
    for (std::int32_t tried = 0; tried < s.PicCount() && !shown && !ShowEnding(); ++tried) {
        if (PicIndex > s.PicCount() - 1) {
            PicIndex = 0;
            if (s.lRandomPic) ShufflePictures();
        }
        shown = TryShowPicture();
        if (!shown && !ShowEnding()) ++PicIndex;
    }
    if (!shown && ShowEnding()) return;
    if (!shown) ShowEmptyFrame();
    Application.ProcessMessages();
    if (shown) ++PicIndex;
    DecodeAhead();
}

void TfrmScrn::DecodeAhead() {
    if (ShowEnding()) return;
    const TSSFileLocations& s = *Settings;
    if (const auto next = UpcomingPicture(PicIndex, s.PicCount(), s.lRandomPic))
        ahead_->Request(s.GetPicOffset(*next), {ScreenWidth(), ScreenHeight()});
}

bool TfrmScrn::ShowEnding() const { return Application.Terminated() || !Visible(); }

bool TfrmScrn::TryShowPicture() {
    TSSFileLocations& s = *Settings;
    const std::int32_t offset = s.GetPicOffset(PicIndex);
    // Made on the worker, most often while the previous picture stood; the loop keeps
    // serving input while it is still being made.
    std::optional<TAheadFrame> made =
        ahead_->Take(offset, {ScreenWidth(), ScreenHeight()}, [this] { return ShowEnding(); });
    if (!made) return false;
    try {
        if (made->Error) std::rethrow_exception(made->Error);
    } catch (const std::exception& e) {
        ReportSkipped(offset, e);
        return false;
    }
    if (SlideView.Busy()) SlideView.Stop();
    SlideView.Picture().SetGraphic(std::move(made->Frame));
    showingEmpty_ = false;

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
    return true;
}

void TfrmScrn::ReportSkipped(std::int32_t offset, const std::exception& e) {
    // Once per picture: a picture that fails fails again at every round.
    if (!reported_.insert(offset).second) return;
    const auto at = std::find(storedOrder_.begin(), storedOrder_.end(), offset);
    std::cerr << OneLine("tolvex: " + programFile_ + ": picture " +
                         std::to_string(at - storedOrder_.begin() + 1) + " of " +
                         std::to_string(storedOrder_.size()) + " skipped: " + e.what())
              << std::endl;
}

void TfrmScrn::ShowEmptyFrame() {
    if (showingEmpty_) return;
    showingEmpty_ = true;
    TImage empty;
    ComposeFrame(empty, *Settings, {ScreenWidth(), ScreenHeight()});
    if (SlideView.Busy()) SlideView.Stop();
    SlideView.Picture().SetGraphic(empty.Picture.TakeGraphic());
    SlideView.SetStyle(0);
    SlideView.Execute();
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
