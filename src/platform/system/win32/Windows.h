#pragma once
// <windows.h> for the win32 pieces. Its MulDiv takes the name our geometry gives its own
// (Geometry.h), so the system's is declared under another name here; its TextOut macro would
// rename our text drawing (TextOut.h), so only TextOutW is left, its CreateDialog macro the
// dialog toolkit's method (Dialog.h): we use no dialog templates, and its ReplaceFile macro
// ours (FileReplace.h).
#define MulDiv WindowsMulDiv
#include <windows.h>
#undef MulDiv
#undef TextOut
#undef CreateDialog
#undef ReplaceFile
