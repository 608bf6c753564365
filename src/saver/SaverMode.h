#pragma once
#include <cstdint>

enum TSaverMode : std::uint8_t { smChangePassword, smPreview, smConfigure, smSaver };

// The run mode, set once by the entry point from the command line; the exit rules read it.
extern TSaverMode SaverMode;
