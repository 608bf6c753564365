#include <cstddef>
#include <numbers>
#include <utility>

#include "platform/graphics/Blend.h"
#include "platform/graphics/Rotate.h"
#include "transition/effects/Style.h"

namespace {

double Theta(int progress) {
    return double((100 - progress) * std::numbers::pi_v<long double> / 200);
}

enum class Pivot { Before, After };  // one pixel before the first or after the last pixel

struct Swing {
    int style;
    Pivot x, y;
};

// clang-format off
constexpr Swing Swings[] = {
    {119, Pivot::Before, Pivot::Before},  // down about the top-left corner
    {120, Pivot::Before, Pivot::After},   // in about the bottom-left corner
    {121, Pivot::After,  Pivot::Before},  // in about the top-right corner
    {122, Pivot::After,  Pivot::After},   // up about the bottom-right corner
};
// clang-format on

int PivotAt(Pivot p, int size) { return p == Pivot::Before ? -1 : size; }

void ApplyFade(StyleFrame& f) { BlendPixels(f.Screen, f.New, std::uint8_t(f.P)); }

template <std::size_t I>
void ApplySwing(StyleFrame& f) {
    constexpr Swing s = Swings[I];
    SwingPixels(f.Screen, f.New, PivotAt(s.x, f.W), PivotAt(s.y, f.H), Theta(f.P));
}

template <std::size_t... I>
void AddSwings(StyleTable& table, std::index_sequence<I...>) {
    ((table[Swings[I].style] = {Mechanism::Pixel, &ApplySwing<I>}), ...);
}

}  // namespace

void AddPixelStyles(StyleTable& table) {
    table[118] = {Mechanism::Pixel, &ApplyFade};
    AddSwings(table, std::make_index_sequence<std::size(Swings)>{});
}
