#pragma once
// <windows.h> for the win32 pieces. Its MulDiv takes the name our geometry gives its own
// (Geometry.h), so the system's is declared under another name here; its CreateDialog macro
// would rename the dialog toolkit's method (Dialog.h), and we use no dialog templates.
#define MulDiv WindowsMulDiv
#include <windows.h>
#undef MulDiv
#undef CreateDialog
