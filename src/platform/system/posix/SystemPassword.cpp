/*
 * Offers no password check on this platform and ignores requests to change the password.
 */
#include "platform/system/SystemPassword.h"

std::unique_ptr<TPasswordCheck> SystemPasswordCheck() { return nullptr; }

void ChangeScreenSaverPassword(const std::function<HWND()>&) {}
