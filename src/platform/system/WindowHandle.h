#pragma once
#include <cstdint>

// A window as a number the application hands out; the lowest floor knows it so that a system
// service can be given a window without knowing the window framework.
using HWND = std::uintptr_t;
