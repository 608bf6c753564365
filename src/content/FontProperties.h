#pragma once
#include "content/PropertyTable.h"

// The stored properties of a TFont ("TextFont.Height", ...) and the identifier tables of
// its charset, style and pitch types.
extern const TClassInfo kFontClass;

extern const std::span<const TIdentValue> kCharsetIdents;
extern const std::span<const TIdentValue> kFontStyleIdents;
extern const std::span<const TIdentValue> kFontPitchIdents;
