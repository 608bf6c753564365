#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Color.h"

// Small dialog windows of labels, check boxes and buttons, laid out in pixels. They run on a
// toolkit of their own rather than on the application's back end: the program installs one,
// the tests a scripted one.

enum class TDialogCursor { crDefault, crHandPoint };
enum class TDialogKey { dkEnter, dkEscape, dkSpace };
// A link is a label that takes clicks and reports the pointer entering and leaving it.
enum class TDialogControlKind { dcLabel, dcLink, dcCheckBox, dcButton };

struct TDialogFont {
    // A family name as the design gives it; the toolkit uses the best installed match.
    std::string Name = "MS Sans Serif";
    // Negative: the character height in pixels.
    int Height = -11;
    TColor Color = clBlack;
    bool Bold = false;
    bool Underline = false;
};

struct TDialogControlDesign {
    TDialogControlKind Kind = TDialogControlKind::dcLabel;
    int Left = 0;
    int Top = 0;
    // Labels and links size themselves to their text and ignore these.
    int Width = 0;
    int Height = 0;
    std::string Caption;
    TDialogFont Font;
};

struct TDialogDesign {
    std::string Caption;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TColor Color = clBtnFace;
    TDialogFont Font;
};

class TDialogControl {
  public:
    virtual ~TDialogControl() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Check boxes only; setting it does not fire OnClick.
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;

    // A user's click; a check box has already changed its state.
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
};

class TDialogWindow {
  public:
    virtual ~TDialogWindow() = default;
    // The control lives as long as the window.
    virtual TDialogControl& AddControl(const TDialogControlDesign& design) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Fires OnShow, shows the window in the centre of the screen and serves the user until
    // Close.
    virtual void ShowModal() = 0;
    virtual void Close() = 0;
    // The pointer over the window.
    virtual void SetCursor(TDialogCursor cursor) = 0;
    // A modal error box over the window; the text goes to stderr as well.
    virtual void ShowError(const std::string& text) = 0;

    std::function<void()> OnShow;
    // Enter, Escape and Space, wherever the focus is; the window's own close request just
    // closes it.
    std::function<void(TDialogKey)> OnKey;
};

class TDialogToolkit {
  public:
    virtual ~TDialogToolkit() = default;
    // Throws when there is no display to show it on.
    virtual std::unique_ptr<TDialogWindow> CreateDialog(const TDialogDesign& design) = 0;
};

// The program installs its toolkit (null removes it); without one, DialogToolkit() throws
// "No dialog toolkit installed".
void SetDialogToolkit(std::unique_ptr<TDialogToolkit> toolkit);
TDialogToolkit& DialogToolkit();
