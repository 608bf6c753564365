#pragma once
#include <memory>

#include "platform/app/Dialog.h"

// Dialogs with FLTK on the X display of $DISPLAY.
class TFltkDialogToolkit final : public TDialogToolkit {
  public:
    // Opens the display the first time; throws when there is none.
    std::unique_ptr<TDialogWindow> CreateDialog(const TDialogDesign& design) override;
};
