#pragma once
// The descriptor inside a TFileHandle, for the POSIX bodies.
#include "platform/system/FileHandle.h"

inline int Fd(const TFileHandle& file) { return static_cast<int>(file.Get()); }
