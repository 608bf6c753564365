#pragma once
// <windows.h> for the win32 pieces. Its MulDiv takes the name our geometry gives its own
// (Geometry.h), so the system's is declared under another name here; its ReplaceFile macro
// would rename ours (FileReplace.h).
#define MulDiv WindowsMulDiv
#include <windows.h>
#undef MulDiv
#undef ReplaceFile
