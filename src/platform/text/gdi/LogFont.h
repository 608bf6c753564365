#pragma once
#include "platform/graphics/Font.h"
#include "platform/system/win32/Windows.h"

// The system's font record for ours: name, height (0 the default font's, at most
// kMaxTextPixels either way), charset, pitch, bold, italic, underline and strike-out, drawn
// anti-aliased in grey.
LOGFONTW LogFontOf(const TFont& font);
