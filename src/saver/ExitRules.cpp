// When the show ends: a key, a click or a real movement of the mouse, each only when the
// settings allow it, and only past the system's password check where there is one.
#include <cstdlib>

#include "platform/app/Screen.h"
#include "platform/system/PasswordCheck.h"
#include "saver/SaverMode.h"
#include "saver/uScreenSaver.h"

std::int32_t MouseSkipCount = 0;

void TfrmScrn::FormKeyDown(TObject*, TKey&, TShiftState) {
    if (Settings->lExitKeyPress) RequestExit();
}

void TfrmScrn::SlideViewMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (!Starting && Settings->lExitMouseClick) RequestExit();
}

void TfrmScrn::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (Starting || !Settings->lExitMouseMove) return;
    if (MouseSkipCount > 0) {
        --MouseSkipCount;
        return;
    }
    if (LastMouseX == -1 && LastMouseY == -1) {
        LastMouseX = X;
        LastMouseY = Y;
        return;
    }
    // Both axes at once: a pointer that only drifts along one edge does not count.
    if (std::abs(X - LastMouseX) >= 3 && std::abs(Y - LastMouseY) >= 3) {
        LastMouseX = X;
        LastMouseY = Y;
        RequestExit();
    }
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
    MouseSkipCount = 5;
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
