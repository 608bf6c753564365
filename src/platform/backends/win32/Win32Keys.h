#pragma once
#include <cstdint>
#include <optional>

#include "platform/app/Messages.h"

// Input of the system's window messages in our terms. Key codes are the system's virtual-key
// codes as they are.

// The shift state of a mouse message's flags (MK_ bits of its wParam) and the Alt key,
// which those flags do not carry.
TShiftState ShiftOfMouseFlags(std::uintptr_t flags, bool alt);
// The shift state of the keyboard as it is now.
TShiftState KeyboardShift();
// The button of a button message (WM_LBUTTONDOWN ... WM_MBUTTONUP), whether it goes down,
// and nothing for any other message.
struct TButtonMessage {
    TMouseButton Button;
    bool Down;
};
std::optional<TButtonMessage> ButtonOfMessage(std::uint32_t msg);
