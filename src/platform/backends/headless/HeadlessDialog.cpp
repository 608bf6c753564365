/*
 * Runs dialogs without a display: ShowModal fires OnShow and then hands the window to the
 * toolkit's User script, which can find controls, click them and press keys. Windows hold a
 * reference to their toolkit, so it must outlive them.
 */
#include "platform/backends/headless/HeadlessDialog.h"

#include "platform/system/Errors.h"

namespace {

void Fire(const std::function<void()>& event) {
    if (event) event();
}

}  // namespace

std::unique_ptr<TDialogWindow> THeadlessDialogToolkit::CreateDialog(const TDialogDesign& design) {
    return std::make_unique<THeadlessDialogWindow>(*this, design);
}

void THeadlessDialogControl::Click() {
    if (Design.Kind == TDialogControlKind::dcCheckBox) checked_ = !checked_;
    Fire(OnClick);
}

void THeadlessDialogControl::Enter() const { Fire(OnMouseEnter); }
void THeadlessDialogControl::Leave() const { Fire(OnMouseLeave); }

THeadlessDialogWindow::THeadlessDialogWindow(THeadlessDialogToolkit& toolkit,
                                             const TDialogDesign& design)
    : Design(design), toolkit_(toolkit) {
    toolkit_.Last = this;
}

THeadlessDialogWindow::~THeadlessDialogWindow() {
    // A newer dialog may have taken over Last, and its pointer must stay.
    if (toolkit_.Last == this) toolkit_.Last = nullptr;
}

TDialogControl& THeadlessDialogWindow::AddControl(const TDialogControlDesign& design) {
    Controls.push_back(std::make_unique<THeadlessDialogControl>(design));
    // Kept at the same index as the control, so Control finds it even after SetCaption.
    designCaptions_.push_back(design.Caption);
    return *Controls.back();
}

void THeadlessDialogWindow::ShowModal() {
    Fire(OnShow);
    Shown = true;
    // ShowModal returns when the script does, whether or not it called Close.
    if (toolkit_.User) toolkit_.User(*this);
}

void THeadlessDialogWindow::Press(TDialogKey key) const {
    if (OnKey) OnKey(key);
}

THeadlessDialogControl& THeadlessDialogWindow::Control(const std::string& designCaption) {
    // With equal captions the control added first wins.
    for (std::size_t i = 0; i < Controls.size(); ++i)
        if (designCaptions_[i] == designCaption) return *Controls[i];
    throw Exception("No control designed as '" + designCaption + "'");
}
