/*
 * Builds the table of all styles on first use and hands out that same constant table afterwards.
 */
#include "transition/effects/Style.h"

const StyleTable& Styles() {
    static const StyleTable table = [] {
        StyleTable t{};
        t[0] = {Mechanism::Cut, nullptr};  // drawn by the renderer itself
        AddRectCopyStyles(t);
        AddShapeRegionStyles(t);
        AddStripRegionStyles(t);
        AddPixelStyles(t);
        return t;
    }();
    return table;
}
