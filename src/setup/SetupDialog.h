#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/app/Dialog.h"
#include "platform/system/Stream.h"

// The configuration dialog: the slideshow's title, author and links, and the one choice the
// user has, whether the music is muted, kept in CONTROL.INI beside the program. Its captions
// can come from tolvex.ini there, section "Language". Runs on the installed dialog toolkit.
class TfrmSetup {
  public:
    // Lays the dialog out and takes the captions of the language file beside `programFile`.
    explicit TfrmSetup(std::string programFile = OwnExecutablePath());

    // Shows the dialog and returns once it is closed.
    void ShowModal() { Window->ShowModal(); }

    void FormShow();
    void FormKey(TDialogKey key);
    void cbMuteClick() { changed_ = true; }
    void OKButtonClick();
    void lblEmailClick();
    void lblWebClick();
    void lblEmailMouseEnter();
    void lblEmailMouseLeave();

    // The mute check box has changed state since the dialog was made.
    bool Changed() const { return changed_; }

    // Opens a link's address; the desktop's opener unless replaced.
    std::function<void(const std::string&)> OpenAddress;

  private:
    std::string programFile_;
    bool changed_ = false;

  public:
    const std::unique_ptr<TDialogWindow> Window;
    TDialogControl& lblTitle;
    TDialogControl& lblAuthor;
    TDialogControl& cbMute;
    TDialogControl& lblEmail;
    TDialogControl& lblWeb;
    TDialogControl& OKButton;
};
