#pragma once
#include "platform/graphics/Font.h"

// A font record of a name and height, as the text tests ask for one.
inline TFont FontOf(const char* name, int height, TFontStyles style = 0,
                    TFontPitch pitch = fpDefault) {
    TFont font;
    font.Name = name;
    font.Height = height;
    font.Style = style;
    font.Pitch = pitch;
    return font;
}
