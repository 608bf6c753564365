#pragma once
#include <cstdint>

#include "platform/system/WindowHandle.h"

// Window messages, posted to window handles; a message posted to a handle whose window is
// gone is dropped.

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// Our own numbering; only WM_USER and above are seen outside the program.
inline constexpr std::uint32_t WM_SIZE = 0x0001;
inline constexpr std::uint32_t WM_PAINT = 0x0002;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0003;
inline constexpr std::uint32_t CM_MOUSEENTER = 0x0101;
inline constexpr std::uint32_t CM_MOUSELEAVE = 0x0102;
inline constexpr std::uint32_t WM_USER = 0x0400;

using TShiftState = std::uint8_t;  // a set of the flags below
inline constexpr TShiftState ssShift = 1 << 0;
inline constexpr TShiftState ssAlt = 1 << 1;
inline constexpr TShiftState ssCtrl = 1 << 2;
inline constexpr TShiftState ssLeft = 1 << 3;
inline constexpr TShiftState ssRight = 1 << 4;
inline constexpr TShiftState ssMiddle = 1 << 5;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TKey = std::uint16_t;  // a key code as the back end reports it

// What a back end reports about a window: input, activation, a request to close.
struct TInputEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, MouseLeave, KeyDown, Activate, CloseRequest };
    Kind kind = Kind::MouseMove;
    HWND window = 0;
    int X = 0, Y = 0;  // client coordinates of the window
    TMouseButton Button = mbLeft;
    TKey Key = 0;
    TShiftState Shift = 0;
};
