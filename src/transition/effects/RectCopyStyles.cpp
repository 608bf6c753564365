#include <utility>

#include "platform/graphics/FlipCopy.h"
#include "transition/effects/EffectDrawing.h"
#include "transition/effects/Style.h"

namespace {

// The frame quantities the rectangles are written in. F and G are the band width and
// height of the roll styles.
struct Q {
    int W, H, X, Y, hx, hy, hw, hh, F, G;
};

// A roll band is as wide as half the uncovered part near either end, a tenth of the
// picture in between.
int BandSize(int size, int extent) {
    if (size / 5 > extent) return extent / 2;
    if (extent + size / 5 > size) return (size - extent) / 2;
    return size / 10;
}

Q Quantities(const StyleFrame& f) {
    return {
        f.W, f.H, f.X, f.Y, f.hx(), f.hy(), f.hw(), f.hh(), BandSize(f.W, f.X), BandSize(f.H, f.Y)};
}

using RectOf = TRect (*)(const Q&);
enum class Flip { None, H, V };

struct Piece {
    int style;
    RectOf D;
    RectOf S;  // nullptr: same as D
    Flip flip = Flip::None;
};

// A rectangle as a formula of the frame quantities, read like the tables it comes from.
#define RECT(l, t, r, b)                                                     \
    [](const Q& q) -> TRect {                                                \
        [[maybe_unused]] const auto& [W, H, X, Y, hx, hy, hw, hh, F, G] = q; \
        return {l, t, r, b};                                                 \
    }

constexpr RectOf Whole = RECT(0, 0, W, H);
constexpr RectOf SameAsD = nullptr;

// Every piece of every style in drawing order; the last row of a style is its last piece,
// which the renderer copies after the style has run. Neighbouring styles mirror each other.
// clang-format off
constexpr Piece Pieces[] = {
    // Expand: the whole picture squeezed into a growing box.
    {1,  RECT(W - X, 0, W, H),                                           Whole},
    {2,  RECT(0, 0, X, H),                                               Whole},
    {10, RECT((W - X) / 2, 0, (W + X) / 2, H),                           Whole},
    {18, RECT(0, H - Y, W, H),                                           Whole},
    {19, RECT(0, 0, W, Y),                                               Whole},
    {27, RECT(0, (H - Y) / 2, W, (H + Y) / 2),                           Whole},
    {35, RECT(W - X, H - Y, W, H),                                       Whole},
    {36, RECT(W - X, 0, W, Y),                                           Whole},
    {37, RECT(0, 0, X, Y),                                               Whole},
    {38, RECT(0, H - Y, X, H),                                           Whole},
    {52, RECT((W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2),       Whole},
    // Expand in halves and quarters.
    {13, RECT(0, 0, hx + 1, H),                                          RECT(0, 0, hw + 1, H)},
    {13, RECT(W - hx - 1, 0, W, H),                                      RECT(hw, 0, W, H)},
    {30, RECT(0, 0, W, hy + 1),                                          RECT(0, 0, W, hh + 1)},
    {30, RECT(0, H - hy - 1, W, H),                                      RECT(0, hh, W, H)},
    {56, RECT(0, 0, hx + 1, hy + 1),                                     RECT(0, 0, hw + 1, hh + 1)},
    {56, RECT(0, H - hy, hx + 1, H),                                     RECT(0, hh + 1, hw + 1, H)},
    {56, RECT(W - hx, H - hy, W, H),                                     RECT(hw + 1, hh + 1, W, H)},
    {56, RECT(W - hx, 0, W, hy + 1),                                     RECT(hw + 1, 0, W, hh + 1)},

    // Slide: the picture moved in unscaled.
    {3,  RECT(W - X, 0, 2 * W - X, H),                                   Whole},
    {4,  RECT(X - W, 0, X, H),                                           Whole},
    {20, RECT(0, H - Y, W, 2 * H - Y),                                   Whole},
    {21, RECT(0, Y - H, W, Y),                                           Whole},
    {39, RECT(W - X, H - Y, 2 * W - X, 2 * H - Y),                       Whole},
    {40, RECT(W - X, Y - H, 2 * W - X, Y),                               Whole},
    {41, RECT(X - W, Y - H, X, Y),                                       Whole},
    {42, RECT(X - W, H - Y, X, 2 * H - Y),                               Whole},
    // Quarters: top-left from the left, top-right from the top, bottom-right from the
    // right, bottom-left from the bottom.
    {57, RECT((X - W) / 2, 0, hx + 1, hh + 1),                           RECT(0, 0, hw + 1, hh + 1)},
    {57, RECT(hw - 1, (Y - H) / 2, W, hy + 1),                           RECT(hw - 1, 0, W, hh + 1)},
    {57, RECT(W - hx, hh - 1, W + (W - X) / 2, H),                       RECT(hw + 1, hh - 1, W, H)},
    {57, RECT(0, H - hy, hw + 1, H + (H - Y) / 2),                       RECT(0, hh + 1, hw + 1, H)},

    // Wipe: the picture revealed in place.
    {5,  RECT(0, 0, X, H),                                               SameAsD},
    {6,  RECT(W - X, 0, W, H),                                           SameAsD},
    {11, RECT((W - X) / 2, 0, (W + X) / 2, H),                           SameAsD},
    {22, RECT(0, 0, W, Y),                                               SameAsD},
    {23, RECT(0, H - Y, W, H),                                           SameAsD},
    {28, RECT(0, (H - Y) / 2, W, (H + Y) / 2),                           SameAsD},
    {43, RECT(0, 0, X, Y),                                               SameAsD},
    {44, RECT(0, H - Y, X, H),                                           SameAsD},
    {45, RECT(W - X, H - Y, W, H),                                       SameAsD},
    {46, RECT(W - X, 0, W, Y),                                           SameAsD},
    {53, RECT((W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2),       SameAsD},
    // Wipe in pieces; the halves overlap by a pixel or two.
    {12, RECT(0, 0, hx + 1, H),                                          SameAsD},
    {12, RECT(W - hx - 1, 0, W, H),                                      SameAsD},
    {29, RECT(0, 0, W, hy + 1),                                          SameAsD},
    {29, RECT(0, H - hy - 1, W, H),                                      SameAsD},
    {54, RECT(0, 0, W, hy),                                              SameAsD},
    {54, RECT(0, H - hy, W, H),                                          SameAsD},
    {54, RECT(0, 0, hx, H),                                              SameAsD},
    {54, RECT(W - hx, 0, W, H),                                          SameAsD},
    {55, RECT(0, 0, hx + 1, hy + 1),                                     SameAsD},
    {55, RECT(0, H - hy - 1, hx + 1, H),                                 SameAsD},
    {55, RECT(W - hx - 1, H - hy - 1, W, H),                             SameAsD},
    {55, RECT(W - hx - 1, 0, W, hy + 1),                                 SameAsD},

    // Unstretch: a part of the picture magnified, shrinking to its own size.
    {7,  RECT(0, 0, 2 * W - X, H),                                       RECT(0, 0, X, H)},
    {8,  RECT(X - W, 0, W, H),                                           RECT(W - X, 0, W, H)},
    {9,  RECT(X - W, 0, 2 * W - X, H),                                   RECT((W - X) / 2, 0, (W + X) / 2, H)},
    {24, RECT(0, 0, W, 2 * H - Y),                                       RECT(0, 0, W, Y)},
    {25, RECT(0, Y - H, W, H),                                           RECT(0, H - Y, W, H)},
    {26, RECT(0, Y - H, W, 2 * H - Y),                                   RECT(0, (H - Y) / 2, W, (H + Y) / 2)},
    {47, RECT(0, 0, 2 * W - X, 2 * H - Y),                               RECT(0, 0, X, Y)},
    {48, RECT(0, Y - H, 2 * W - X, H),                                   RECT(0, H - Y, X, H)},
    {49, RECT(X - W, Y - H, W, H),                                       RECT(W - X, H - Y, W, H)},
    {50, RECT(X - W, 0, W, 2 * H - Y),                                   RECT(W - X, 0, W, Y)},
    {51, RECT(X - W, Y - H, 2 * W - X, 2 * H - Y),                       RECT((W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2)},

    // Smear: a wipe whose covered side shows a thin strip next to the edge, stretched.
    {16, RECT(0, 0, X, H),                                               SameAsD},
    {16, RECT(X, 0, W, H),                                               RECT(X, 0, X + W / 20, H)},
    {17, RECT(W - X, 0, W, H),                                           SameAsD},
    {17, RECT(0, 0, W - X, H),                                           RECT(W - X - W / 20, 0, W - X, H)},
    {33, RECT(0, 0, W, Y),                                               SameAsD},
    {33, RECT(0, Y, W, H),                                               RECT(0, Y, W, Y + H / 20)},
    {34, RECT(0, H - Y, W, H),                                           SameAsD},
    {34, RECT(0, 0, W, H - Y),                                           RECT(0, H - Y - H / 20, W, H - Y)},

    // Roll: a wipe led by the mirrored band of what lies just beyond the edge.
    {14, RECT(X, 0, X + F, H),                                           RECT(X + F, 0, X + 2 * F, H),                 Flip::H},
    {14, RECT(0, 0, X, H),                                               SameAsD},
    {15, RECT(W - X - F, 0, W - X, H),                                   RECT(W - X - 2 * F, 0, W - X - F, H),         Flip::H},
    {15, RECT(W - X, 0, W, H),                                           SameAsD},
    {31, RECT(0, Y, W, Y + G),                                           RECT(0, Y + G, W, Y + 2 * G),                 Flip::V},
    {31, RECT(0, 0, W, Y),                                               SameAsD},
    {32, RECT(0, H - Y - G, W, H - Y),                                   RECT(0, H - Y - 2 * G, W, H - Y - G),         Flip::V},
    {32, RECT(0, H - Y, W, H),                                           SameAsD},
};
// clang-format on
#undef RECT

constexpr int LastStyle = 57;

template <int N>
void PlanPieces(const StyleFrame& f, PieceList& list) {
    const Q q = Quantities(f);
    for (const Piece& p : Pieces)
        if (p.style == N)
            list.Add({.D = p.D(q),
                      .S = (p.S ? p.S : p.D)(q),
                      .FlipH = p.flip == Flip::H,
                      .FlipV = p.flip == Flip::V});
}

template <int N>
void ApplyPieces(StyleFrame& f) {
    PieceList list;
    PlanPieces<N>(f, list);
    const std::span<const PieceCopy> pieces = list.All();
    for (const PieceCopy& p : pieces.first(pieces.size() - 1)) DrawEarlierPiece(f, p);
    f.D = pieces.back().D;
    f.S = pieces.back().S;
}

constexpr bool EveryStyleHasPieces() {
    for (int n = 1; n <= LastStyle; ++n) {
        int count = 0;
        for (const Piece& p : Pieces) count += p.style == n;
        if (count == 0) return false;
    }
    return true;
}
static_assert(EveryStyleHasPieces());

template <std::size_t... I>
void AddAll(StyleTable& table, std::index_sequence<I...>) {
    ((table[I + 1] = {Mechanism::RectCopy, &ApplyPieces<int{I + 1}>, &PlanPieces<int{I + 1}>}),
     ...);
}

}  // namespace

void AddRectCopyStyles(StyleTable& table) { AddAll(table, std::make_index_sequence<LastStyle>{}); }
