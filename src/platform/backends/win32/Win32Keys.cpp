/*
 * Translates the system's mouse flags, key states and button messages into the application's own
 * shift sets and button values.
 */
#include "platform/backends/win32/Win32Keys.h"

#include "platform/backends/win32/SystemWindows.h"

TShiftState ShiftOfMouseFlags(std::uintptr_t flags, bool alt) {
    // Bits add up independently: MK_SHIFT and MK_LBUTTON with Alt down give ssAlt, ssShift and
    // ssLeft together.
    TShiftState shift = alt ? ssAlt : 0;
    if (flags & MK_SHIFT) shift |= ssShift;
    if (flags & MK_CONTROL) shift |= ssCtrl;
    if (flags & MK_LBUTTON) shift |= ssLeft;
    if (flags & MK_RBUTTON) shift |= ssRight;
    if (flags & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}

TShiftState KeyboardShift() {
    // The high bit means down, as of the messages this thread has taken.
    const auto down = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };
    TShiftState shift = 0;
    if (down(VK_SHIFT)) shift |= ssShift;
    if (down(VK_MENU)) shift |= ssAlt;
    if (down(VK_CONTROL)) shift |= ssCtrl;
    return shift;
}

std::optional<TButtonMessage> ButtonOfMessage(std::uint32_t msg) {
    struct Row {
        UINT Msg;
        TButtonMessage Button;
    };
    static constexpr Row kRows[] = {
        {WM_LBUTTONDOWN, {mbLeft, true}},   {WM_LBUTTONUP, {mbLeft, false}},
        {WM_RBUTTONDOWN, {mbRight, true}},  {WM_RBUTTONUP, {mbRight, false}},
        {WM_MBUTTONDOWN, {mbMiddle, true}}, {WM_MBUTTONUP, {mbMiddle, false}},
    };
    // Double-click messages have no row, so they give nothing.
    for (const Row& row : kRows)
        if (row.Msg == msg) return row.Button;
    return std::nullopt;
}
