#pragma once
#include <vector>

#include "platform/graphics/Geometry.h"

// The rectangle of every monitor in screen coordinates, the primary one first (never empty:
// without monitors to list, the primary screen's size as the system tells it).
std::vector<TRect> Monitors();
