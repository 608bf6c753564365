#include "transition/effects/Style.h"

void AddStripRegionStyles(StyleTable&) {}
