#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Dialog.h"

class THeadlessDialogWindow;

// Dialogs in memory: what they show is kept for inspection, and the user is a script run
// while the dialog is shown.
class THeadlessDialogToolkit final : public TDialogToolkit {
  public:
    std::unique_ptr<TDialogWindow> CreateDialog(const TDialogDesign& design) override;

    // Runs inside ShowModal, after OnShow, with the window shown; it acts as the user would.
    std::function<void(THeadlessDialogWindow&)> User;
    // The last dialog created, while it lives.
    THeadlessDialogWindow* Last = nullptr;
};

class THeadlessDialogControl final : public TDialogControl {
  public:
    explicit THeadlessDialogControl(const TDialogControlDesign& design) : Design(design) {}
    std::string Caption() const override { return Design.Caption; }
    void SetCaption(const std::string& caption) override { Design.Caption = caption; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }

    // A click as the user makes it: a check box changes state first.
    void Click();
    void Enter() const;
    void Leave() const;

    TDialogControlDesign Design;  // the caption as it stands

  private:
    bool checked_ = false;
};

class THeadlessDialogWindow final : public TDialogWindow {
  public:
    THeadlessDialogWindow(THeadlessDialogToolkit& toolkit, const TDialogDesign& design);
    ~THeadlessDialogWindow() override;

    TDialogControl& AddControl(const TDialogControlDesign& design) override;
    std::string Caption() const override { return Design.Caption; }
    void SetCaption(const std::string& caption) override { Design.Caption = caption; }
    void ShowModal() override;
    void Close() override { Shown = false; }
    void SetCursor(TDialogCursor cursor) override { Cursor = cursor; }
    void ShowError(const std::string& text) override { Errors.push_back(text); }

    void Press(TDialogKey key) const;
    // The control whose design caption was `caption`; throws when there is none.
    THeadlessDialogControl& Control(const std::string& designCaption);

    TDialogDesign Design;
    bool Shown = false;
    TDialogCursor Cursor = TDialogCursor::crDefault;
    std::vector<std::string> Errors;
    // The controls in the order they were added.
    std::vector<std::unique_ptr<THeadlessDialogControl>> Controls;

  private:
    THeadlessDialogToolkit& toolkit_;
    std::vector<std::string> designCaptions_;
};
