#pragma once
#include <functional>
#include <memory>

#include "platform/system/PasswordCheck.h"

// The system's own screen-saver password routines, where it has them (Windows); elsewhere
// there are none.

// The check that asks the system (the flag in the registry, the verifier library); null
// where the system has none, which leaves the default in place.
std::unique_ptr<TPasswordCheck> SystemPasswordCheck();

// Runs the system's dialog that changes the password, over the window `parent` gives; it is
// asked for only once the routine is found. Nothing when the system has no such routine.
void ChangeScreenSaverPassword(const std::function<HWND()>& parent);
