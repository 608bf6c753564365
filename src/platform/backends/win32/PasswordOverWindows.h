#pragma once
#include <memory>

#include "platform/system/PasswordCheck.h"

class TWin32Backend;

// The system's password check over our windows: its verifier is handed the system's own
// handle of the window the saver names, not the number the application gave it.
std::unique_ptr<TPasswordCheck> OverSystemWindows(std::unique_ptr<TPasswordCheck> check,
                                                  const TWin32Backend& backend);
