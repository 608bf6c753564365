/*
 * Keeps the installed dialog toolkit, owning it until another or null replaces it; references
 * handed out before that are then no longer valid.
 */
#include "platform/app/Dialog.h"

#include "platform/system/Errors.h"

namespace {

std::unique_ptr<TDialogToolkit>& Installed() {
    static std::unique_ptr<TDialogToolkit> toolkit;
    return toolkit;
}

}  // namespace

void SetDialogToolkit(std::unique_ptr<TDialogToolkit> toolkit) { Installed() = std::move(toolkit); }

TDialogToolkit& DialogToolkit() {
    if (!Installed()) throw Exception("No dialog toolkit installed");
    return *Installed();
}
