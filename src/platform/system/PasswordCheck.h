#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/system/WindowHandle.h"

// The system's screen-saver password: whether one is asked for, and the dialog that asks.
// Linux has no such service yet, so the default reads the flag as unavailable, which lets
// every exit through; a real verifier takes its place with SetPasswordCheck.
class TPasswordCheck {
  public:
    virtual ~TPasswordCheck() = default;
    // Opens the place the flag is kept; false when it cannot be opened.
    virtual bool Open() = 0;
    // The flag; throws when it is missing or not an integer.
    virtual std::int32_t UsePassword() = 0;
    // Asks the user for the password over `window`: true when it was given, false when not;
    // nothing when there is no verifier.
    virtual std::optional<bool> Verify(HWND window) = 0;
    virtual void Close() = 0;
};

TPasswordCheck& PasswordCheck();
// Installs `check` (null: the default again).
void SetPasswordCheck(std::unique_ptr<TPasswordCheck> check);
