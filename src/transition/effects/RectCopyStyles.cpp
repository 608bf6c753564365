#include "transition/effects/Style.h"

void AddRectCopyStyles(StyleTable&) {}
