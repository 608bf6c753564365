#pragma once
#include <cstdint>
#include <memory>

#include "platform/app/Backend.h"

// The preview's host: the X11 window `id` of another program, reached on a display
// connection of its own. Throws when there is no display.
std::unique_ptr<TPreviewHost> OpenX11PreviewHost(std::uint64_t id);
