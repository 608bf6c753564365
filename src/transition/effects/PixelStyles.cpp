#include "transition/effects/Style.h"

void AddPixelStyles(StyleTable&) {}
