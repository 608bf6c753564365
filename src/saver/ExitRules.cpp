// When the show ends: a key, a click or a real movement of the mouse, each only when the
// settings allow it, and only past the system's password check where there is one.
#include "platform/app/Screen.h"
#include "platform/system/PasswordCheck.h"
#include "saver/SaverMode.h"
#include "saver/ScreenWindow.h"

void TfrmScrn::FormKeyDown(TObject*, TKey&, TShiftState) {
    if (Settings->lExitKeyPress) RequestExit();
}

void TfrmScrn::SlideViewMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (!Starting && Settings->lExitMouseClick) RequestExit();
}

void TfrmScrn::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (Starting || !Settings->lExitMouseMove) return;
    if (mouseRule_.Moved({X, Y})) RequestExit();
}

void TfrmScrn::WMEndShow(TMessage&) {
    ShowTimer->SetEnabled(false);
    RequestExit();
}

void TfrmScrn::RequestExit() {
    if (SaverMode != smSaver) {
        Close();
        return;
    }
    mouseRule_.SkipAfterExitAttempt();
    bool allowed = false;
    TPasswordCheck& check = PasswordCheck();
    if (!check.Open()) {
        allowed = true;
    } else {
        ShowCursor(true);
        try {
            if (check.UsePassword() == 0) {
                allowed = true;
            } else {
                const std::optional<bool> passed = check.Verify(Handle());
                allowed = !passed || *passed;
            }
        } catch (const std::exception&) {
            // A check that fails lets the user out rather than locking them in.
            allowed = true;
        }
        ShowCursor(false);
        check.Close();
    }
    if (allowed) EndShow();
}

void TfrmScrn::EndShow() {
    SlideView.Stop();
    Close();
}
