#pragma once
#include <memory>

#include "platform/app/Dialog.h"

// Dialogs of plain Win32 controls: a window of our own class holding STATIC labels (links are
// STATICs that notify, drawn underlined in their colour), check boxes and push buttons.
class TWin32DialogToolkit final : public TDialogToolkit {
  public:
    // Throws when the system gives no window (no desktop to show it on).
    std::unique_ptr<TDialogWindow> CreateDialog(const TDialogDesign& design) override;
};

// The class name of the dialog windows, for whoever looks for one (tests, automation).
inline constexpr wchar_t kWin32DialogClass[] = L"TolvexDialog";
