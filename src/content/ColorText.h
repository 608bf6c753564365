#pragma once
#include <optional>
#include <string_view>

#include "platform/graphics/Color.h"

// A colour as people write it: "#RRGGBB" (red first, as on the web), a CSS colour name
// ("white", "slategray"), one of the record's identifiers ("clWhite") or a number in the
// record's own order, blue first ("$00FF0000" is blue). Letter case aside; nullopt when the
// text is none of these.
std::optional<TColor> ColorFromText(std::string_view text);
