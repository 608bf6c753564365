#pragma once
#include <cstdint>
#include <memory>

#include "platform/app/Backend.h"

// The preview's host: the window `id` (a handle in decimal on the command line) of the
// program that asked for the preview. The picture goes into a child window of ours that
// fills the host's client area.
std::unique_ptr<TPreviewHost> OpenWin32PreviewHost(std::uint64_t id);
