/*
 * Builds and runs a small dialog that shows the title, author and links stored in the program file
 * and lets the user mute the music. The constructor creates the controls, wires their events and
 * takes translated captions from a language file beside the program. FormShow then reads the
 * content and adds its values to those captions, so the translation has to be in place first.
 * `changed_` links the check box to the OK button: the mute setting is written only when it is
 * set.
 */
#include "setup/SetupDialog.h"

#include <array>
#include <filesystem>

#include "content/ContentFile.h"
#include "content/MuteSetting.h"
#include "platform/system/IniFile.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/TextCodecs.h"
#include "setup/Links.h"

namespace {

constexpr TColor kDialogColor = 0xE7F7FF;
// The information panel above and the button panel below, with nothing between them.
constexpr int kInfoPanelHeight = 145;
// The client area is 145 + 55 = 200 high; the OK button starts at 145 + 16 = 161 and, being 25
// high, ends at 186.
constexpr int kButtonPanelHeight = 55;
constexpr int kClientWidth = 305;

TDialogDesign DialogDesign() {
    // FormShow replaces this caption with one that has the title between the brackets.
    return {.Caption = "Setup []",
            .ClientWidth = kClientWidth,
            .ClientHeight = kInfoPanelHeight + kButtonPanelHeight,
            .Color = kDialogColor,
            .Font = {}};
}

TDialogControlDesign Label(int left, int top, std::string caption, TDialogFont font = {}) {
    return {.Kind = TDialogControlKind::dcLabel,
            .Left = left,
            .Top = top,
            .Caption = std::move(caption),
            .Font = std::move(font)};
}

// Starts from a label, so a link differs only in its font and kind.
TDialogControlDesign Link(int left, int top, std::string caption) {
    TDialogControlDesign link =
        Label(left, top, std::move(caption), {.Height = -11, .Color = clBlue, .Underline = true});
    link.Kind = TDialogControlKind::dcLink;
    return link;
}

TDialogControlDesign Boxed(TDialogControlKind kind, int left, int top, int width, int height,
                           std::string caption) {
    return {.Kind = kind,
            .Left = left,
            .Top = top,
            .Width = width,
            .Height = height,
            .Caption = std::move(caption),
            .Font = {}};
}

// Language files are written by hand: UTF-8 when they are valid as such, else the 8-bit
// text of the original platform.
std::string LanguageText(const std::string& bytes) {
    // Each text is tested by itself, so one language file may hold both encodings. A lone 0xE9
    // byte, for instance, is not valid UTF-8 and is read as Windows-1252.
    return SanitizeUtf8(bytes) == bytes ? bytes : Cp1252ToUtf8(bytes);
}

// Adds the stop unless the text already ends in one; an empty text becomes a single stop.
std::string WithFullStop(std::string text) {
    if (!text.ends_with('.')) text += '.';
    return text;
}

}  // namespace

// The controls are created through `Window` in the initialiser list, so `Window` must be declared
// before them in the class. The handlers capture `this`, so the object must outlive any event the
// window can still deliver.
TfrmSetup::TfrmSetup(std::string programFile)
    : OpenAddress([](const std::string& address) { ShellOpen(address); }),
      programFile_(std::move(programFile)),
      Window(DialogToolkit().CreateDialog(DialogDesign())),
      lblTitle(Window->AddControl(Label(29, 23, "Title:", {.Height = -13, .Bold = true}))),
      lblAuthor(Window->AddControl(Label(29, 44, "Author:"))),
      cbMute(
          Window->AddControl(Boxed(TDialogControlKind::dcCheckBox, 24, 72, 97, 17, "Mute music"))),
      lblEmail(Window->AddControl(Link(29, 106, "Email:"))),
      lblWeb(Window->AddControl(Link(29, 127, "Web address:"))),
      OKButton(Window->AddControl(
          Boxed(TDialogControlKind::dcButton, 216, kInfoPanelHeight + 16, 75, 25, "&Ok"))) {
    Window->OnShow = [this] { FormShow(); };
    Window->OnKey = [this](TDialogKey key) { FormKey(key); };
    cbMute.OnClick = [this] { cbMuteClick(); };
    OKButton.OnClick = [this] { OKButtonClick(); };
    lblEmail.OnClick = [this] { lblEmailClick(); };
    lblWeb.OnClick = [this] { lblWebClick(); };
    // Both links share the e-mail link's hover handlers, which only switch the window's cursor.
    for (TDialogControl* link : {&lblEmail, &lblWeb}) {
        link->OnMouseEnter = [this] { lblEmailMouseEnter(); };
        link->OnMouseLeave = [this] { lblEmailMouseLeave(); };
    }

    const std::string language = BesideProgram(programFile_, "tolvex.ini");
    std::error_code error;
    // The error_code overload does not throw: a check that fails counts as no file, and the
    // captions given above stay.
    if (!std::filesystem::exists(language, error)) return;
    const std::array<std::pair<TDialogControl*, std::pair<const char*, const char*>>, 6> captions =
        {{{&lblTitle, {"Title", "Title:"}},
          {&lblAuthor, {"Author", "Author:"}},
          {&lblEmail, {"Email", "Email:"}},
          {&lblWeb, {"Web", "Web address:"}},
          {&OKButton, {"btnOK", "OK"}},
          {&cbMute, {"MuteMusic", "Mute music"}}}};
    for (const auto& [control, keyAndDefault] : captions) {
        // Only ever read, so a link in its place is no danger.
        const auto text = IniReadString(language, "Language", keyAndDefault.first, TLinks::Follow);
        // A key without a text falls back to the default in this table, not to the caption set at
        // creation, so the button then reads "OK" instead of "&Ok".
        control->SetCaption(text ? LanguageText(*text) : keyAndDefault.second);
    }
}

void TfrmSetup::FormShow() {
    try {
        TContentFile file(programFile_);
        const std::unique_ptr<TSSFileLocations> settings = file.ReadSettings();
        // With no settings to show, the dialog keeps the captions it has and reports nothing.
        if (!settings) return;
        // Checking the box counts as a change, so OK writes the setting back. A setting that
        // cannot be read (a link in its place) is named, and the slideshow still shows.
        try {
            if (ReadMuteSetting(programFile_, false)) {
                cbMute.SetChecked(true);
                changed_ = true;
            }
        } catch (const Exception& error) {
            Window->ShowError(WithFullStop(error.what()));
        }
        Window->SetCaption("Setup [" + settings->Title + "]");
        // Title and author are appended to the translated label, while the two link captions below
        // are replaced whole, because the click handlers build their addresses from them.
        lblTitle.SetCaption(lblTitle.Caption() + settings->Title);
        lblAuthor.SetCaption(lblAuthor.Caption() + settings->Author);
        lblEmail.SetCaption(settings->Email);
        lblWeb.SetCaption(settings->Web);
    } catch (const std::exception& error) {
        // Content that cannot be read is reported here, and the dialog stays open.
        Window->ShowError(WithFullStop(error.what()));
    }
}

void TfrmSetup::FormKey(TDialogKey key) {
    switch (key) {
        case TDialogKey::dkEnter:
            OKButtonClick();
            break;
        case TDialogKey::dkEscape:
            Window->Close();
            break;
        // Flips the box, then runs the same handler as a click on it.
        case TDialogKey::dkSpace:
            cbMute.SetChecked(!cbMute.Checked());
            cbMuteClick();
            break;
    }
}

// Closes the dialog, first writing the setting if it was changed. When the write fails, the error
// is shown and the dialog stays open, so the user can try again or leave with Escape, which writes
// nothing.
void TfrmSetup::OKButtonClick() {
    if (changed_) {
        if (!WriteMuteSetting(programFile_, cbMute.Checked())) {
            Window->ShowError(WithFullStop("Unable to write to " + MuteSettingFile(programFile_)));
            return;
        }
    }
    Window->Close();
}

// The address goes to whatever callable `OpenAddress` holds, which is ShellOpen unless another is
// assigned.
void TfrmSetup::lblEmailClick() { OpenAddress(EmailLinkAddress(lblEmail.Caption())); }
void TfrmSetup::lblWebClick() { OpenAddress(WebLinkAddress(lblWeb.Caption())); }
void TfrmSetup::lblEmailMouseEnter() { Window->SetCursor(TDialogCursor::crHandPoint); }
void TfrmSetup::lblEmailMouseLeave() { Window->SetCursor(TDialogCursor::crDefault); }
