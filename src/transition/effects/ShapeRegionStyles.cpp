#include "transition/effects/Style.h"

void AddShapeRegionStyles(StyleTable&) {}
