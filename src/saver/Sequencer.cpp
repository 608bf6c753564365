// The slide sequence: one picture per step, started by the idle window and then by
// ShowTimer, which is armed again only once the step's transition has ended.
#include <iostream>

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/system/TextCodecs.h"
#include "saver/FrameComposer.h"
#include "saver/ScreenWindow.h"

void TfrmScrn::WMStartShow(TMessage&) {
    if (ShowStarted) return;
    ShowStarted = true;
    // Its work is done; left installed it would post again whenever the loop ran dry, and
    // the loop would never sleep.
    Application.OnIdle = nullptr;
    ShowNextPicture(nullptr);
}

void TfrmScrn::ShowNextPicture(TObject*) {
    if (pictures_.Count() == 0) return;
    ShowTimer->SetEnabled(false);
    // Armed again however the step ends: no failure may stop the show for good.
    struct Rearm {
        TTimer& timer;
        ~Rearm() { timer.SetEnabled(true); }
    } rearm{*ShowTimer};
    // A picture that cannot be shown gives its turn to the next one at once; after one
    // round with none shown the empty frame stands, and the timer tries again.
    bool shown = false;
    for (std::int32_t tried = 0; tried < pictures_.Count() && !shown && !ShowEnding(); ++tried) {
        shown = TryShowPicture(pictures_.Take());
        if (!shown && !ShowEnding()) pictures_.Advance();
    }
    if (!shown && ShowEnding()) return;
    if (!shown) ShowEmptyFrame();
    Application.ProcessMessages();
    if (shown) pictures_.Advance();
    DecodeAhead();
}

void TfrmScrn::DecodeAhead() {
    if (ShowEnding()) return;
    if (const auto next = pictures_.Next()) ahead_->Request(*next, ScreenSize());
}

bool TfrmScrn::ShowEnding() const { return Application.Terminated() || !Visible(); }

bool TfrmScrn::TryShowPicture(std::int32_t offset) {
    // Made on the worker, most often while the previous picture stood; the loop keeps
    // serving input while it is still being made.
    std::optional<TAheadFrame> made =
        ahead_->Take(offset, ScreenSize(), [this] { return ShowEnding(); });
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

    SlideView.SetStyle(styles_.Choose());
    if (Settings->lClearOldImage) {
        SlideView.Clear();
        SlideView.Update();
    }
    SlideView.Execute();
    return true;
}

void TfrmScrn::ReportSkipped(std::int32_t offset, const std::exception& e) {
    // Once per picture: a picture that fails fails again at every round.
    if (!reported_.insert(offset).second) return;
    std::cerr << OneLine("tolvex: " + programFile_ + ": picture " +
                         std::to_string(pictures_.StoredNumber(offset)) + " of " +
                         std::to_string(pictures_.Count()) + " skipped: " + e.what())
              << std::endl;
}

void TfrmScrn::ShowEmptyFrame() {
    if (showingEmpty_) return;
    showingEmpty_ = true;
    TImage empty;
    ComposeFrame(empty, *Settings, ScreenSize());
    if (SlideView.Busy()) SlideView.Stop();
    SlideView.Picture().SetGraphic(empty.Picture.TakeGraphic());
    SlideView.SetStyle(0);
    SlideView.Execute();
}
