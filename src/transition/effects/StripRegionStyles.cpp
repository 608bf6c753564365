/*
 * Builds the clip regions of the styles that uncover the picture in bars, ragged strips or random
 * blocks. The bars, ragged and scatter builders let a row pass and a column pass add rectangles to
 * one Collector and return their union; the dissolve adds its squares directly. One routine serves
 * both directions because Pass swaps the axes as it adds. The rectangle list lives in the frame
 * scratch, so one builder must finish before the next starts. AddStripRegionStyles copies the rows
 * at the end into the style table.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/graphics/FrameScratch.h"
#include "platform/system/Random.h"
#include "transition/effects/RegionBuilders.h"
#include "transition/effects/Style.h"

namespace {

// The rectangles of one builder, united in a single sweep at the end. Nothing added means
// no region; a rectangle of zero size still counts as added.
// The list's storage is kept from frame to frame; builders run one at a time on a thread.
class Collector {
  public:
    // Clearing drops what the last builder left but keeps the capacity. A second Collector made
    // while this one is filling would wipe its rectangles.
    Collector() : rects_(Storage()) { rects_.clear(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Counts from the present size, so the column pass makes room on top of what the row pass
    // added.
    void Reserve(std::size_t more) { rects_.reserve(rects_.size() + more); }
    // Jitter can carry a moving edge past the fixed one: A = 3 with a jitter of -10 puts the right
    // edge at -7, left of 0.
    void Add(const TRect& r) { rects_.push_back(r.Normalized()); }
    std::optional<TRegion> Region() const {
        if (rects_.empty()) return std::nullopt;
        return TRegion::FromRects(rects_);
    }

  private:
    static std::vector<TRect>& Storage() { return FrameScratch().StripRects; }
    std::vector<TRect>& rects_;
};

// A pass is written in the row pass's terms: its elements span rows and move along x over
// a picture W wide and H high. The column pass is the same pass turned by a quarter.
struct Pass {
    Collector& out;
    bool turned;
    int W, H;

    // Turned, (10, 0, 20, 5) becomes x 0..5 and y 10..20.
    void Add(int l, int t, int r, int b) const {
        out.Add(turned ? TRect{t, l, b, r} : TRect{l, t, r, b});
    }
};

Pass RowPass(Collector& out, int W, int H) { return {out, false, W, H}; }
// An 800 x 600 picture is 600 wide and 800 high to this pass, and its left and right come out as
// top and bottom.
Pass ColumnPass(Collector& out, int W, int H) { return {out, true, H, W}; }

// Bars 0..4, 10..14, ... grow first; once HX passes W they stand full and the bars
// 5..9, 15..19, ... grow by HX - W.
void Bars(const Pass& p, int HX, int Snap, int mode) {
    // Modes 1 and 2 grow both sets from the right or from the left. Mode 4 grows the first set
    // from the left and the second from the right, mode 5 the other way round. Mode 3 grows both
    // at once, the first from the right and the second from the left.
    const int W = p.W, H = p.H;
    p.out.Reserve(static_cast<std::size_t>(H / 10 + 2) * 2);
    // With W = 100 and HX = 130 the second set is 30 long: 70..100 from the right or 0..30 from
    // the left. It is complete at HX = 2 * W, which is why many rows pass twice the extent.
    if (HX > W) {
        for (int i = 5; i < H + 5; i += 10) {
            p.Add(0, i - 5, W, i);
            if (mode == 1 || mode == 4) p.Add(2 * W - HX, i, W, i + 5);
            if (mode == 2 || mode == 5) p.Add(0, i, HX - W, i + 5);
        }
        return;
    }
    // Bars nearly full jump to full length: with W = 100 and Snap = 4, HX = 97 becomes 100 while
    // 96 stays.
    if (HX + Snap > W) HX = W;
    for (int i = 0; i < H + 5; i += 10) {
        if (mode == 1 || mode == 3 || mode == 5) p.Add(W - HX, i, W, i + 5);
        if (mode == 2 || mode == 4) p.Add(0, i, HX, i + 5);
        if (mode == 3) p.Add(0, i + 5, HX, i + 10);
    }
}

// r1 - r2, drawn in that order.
int Jitter(int J) {
    // Two statements, because C++ does not fix which operand of a minus is evaluated first.
    const int r1 = Random(J);
    return r1 - Random(J);
}

void Ragged(const Pass& p, int A, int mode) {
    const int W = p.W, H = p.H, hw = W / 2;
    const int J = A < W ? W / 7 : 0;  // straight ends at the full extent
    p.out.Reserve(static_cast<std::size_t>(H / 5 + 1) * 2);
    for (int i = 0; i < H; i += 5) {
        // Each strip runs H % 5 further into the next: for H = 103 the strip at 95 ends at 103 and
        // the last at 108.
        const int e = i + 5 + H % 5;
        switch (mode) {
            case 1:
                p.Add(W - A + Jitter(J), i, W, e);
                break;
            case 2:
                p.Add(0, i, A + Jitter(J), e);
                break;
            case 3: {
                // Each end gets its own draw, left before right, and the halving below halves the
                // jitter too.
                const int d1 = Jitter(J), d2 = Jitter(J);
                p.Add((W - A + d1) / 2, i, hw, e);
                p.Add(hw, i, (W + A + d2) / 2, e);
                break;
            }
            case 4: {
                // Here the strips come in from both sides, and the first draw goes to the right
                // one.
                const int d1 = Jitter(J), d2 = Jitter(J);
                p.Add(W - (A + d1) / 2, i, W, e);
                p.Add(0, i, (A + d2) / 2, e);
                break;
            }
            default:
                return;
        }
    }
}

// Block k is the k-th square beyond the solid edge: within the near zone (k <= t) it is
// taken when Random(k) <= 1, beyond it when Random(k) == 0.
void Scatter(const Pass& p, int A, int mode) {
    const int W = p.W, H = p.H;
    // At the full extent D = 0 makes n zero, so no loose blocks are drawn and the solid part
    // stands alone.
    const int D = A < W ? W / 10 : 0;
    // For W = 800, D is 80, s is 4, n is 20 and t is 15. The floor of 2 keeps the row step s / 2
    // at 1 or more; at 0 the loop below would never advance.
    const int s = std::max(D / 20, 2), n = D / s, t = ((3 * D) / s) / 4;
    const bool fromFar = mode == 1;
    p.out.Reserve(static_cast<std::size_t>(2 * H / s + 1) * 8);
    for (int i = 0; i < H; i += s / 2) {
        if (fromFar)
            p.Add(W - A, i, W, i + s);
        else
            p.Add(0, i, A, i + s);
        for (int k = n; k >= 1; --k) {
            const int r = Random(k);
            if (r > (k <= t ? 1 : 0)) continue;
            if (fromFar) {
                // Block 1 touches the solid edge: W = 800, A = 300 and s = 4 put it at 496..500.
                const int x = W - A - k * s;
                p.Add(x, i, x + s, i + s);
            } else {
                const int x = A + k * s;
                p.Add(x - s, i, x, i + s);
            }
        }
    }
}

}  // namespace

// A mode of 0 leaves its direction out; with both at 0 the list stays empty and the result is
// nullopt.
std::optional<TRegion> CreateBarsRgn(int HX, int VY, int W, int H, int Snap, int HMode, int VMode) {
    Collector out;
    if (HMode != 0) Bars(RowPass(out, W, H), HX, Snap, HMode);
    if (VMode != 0) Bars(ColumnPass(out, W, H), VY, Snap, VMode);
    return out.Region();
}

// The row pass takes its random numbers first, so swapping the passes would change the shape a
// given sequence produces.
std::optional<TRegion> CreateRaggedRgn(int A, int B, int W, int H, int HMode, int VMode) {
    Collector out;
    if (HMode != 0) Ragged(RowPass(out, W, H), A, HMode);
    if (VMode != 0) Ragged(ColumnPass(out, W, H), B, VMode);
    return out.Region();
}

std::optional<TRegion> CreateScatterRgn(int A, int B, int W, int H, int HMode, int VMode) {
    Collector out;
    if (HMode != 0) Scatter(RowPass(out, W, H), A, HMode);
    if (VMode != 0) Scatter(ColumnPass(out, W, H), B, VMode);
    return out.Region();
}

std::optional<TRegion> CreateDissolveRgn(int W, int H, int P) {
    // The spacing grows with progress: 800 x 600 at P = 50 gives 5 + 12 = 17. Below 1 the loops
    // would not advance.
    const int d = std::max(P / 10 + std::min(W, H) / 50, 1);
    Collector out;
    // Room for the expected hits: 48 * 36 grid points at 50 percent make 864. The floors of 0 keep
    // a negative size from becoming a huge count.
    out.Reserve(static_cast<std::size_t>(std::max(W, 0) / d + 1) * (std::max(H, 0) / d + 1) *
                std::clamp(P, 0, 100) / 100);
    // A hit reaches d to each side of its grid point, so squares are 2 * d wide and neighbouring
    // hits overlap.
    for (int x = 0; x < W; x += d)
        for (int y = 0; y < H; y += d)
            if (Random(100) < P) out.Add({x - d, y - d, x + d, y + d});
    return out.Region();
}

namespace {

struct Row {
    int style;
    void (*apply)(StyleFrame&);
};

// Calls are (HX, VY, W, H, Snap, HMode, VMode) for the bars and (A, B, W, H, HMode, VMode)
// for the ragged strips and the scatter.
// clang-format off
const Row kRows[] = {
    {60, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 0, f.W, f.H, f.L, 1, 0); }},
    {61, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 0, f.W, f.H, f.L, 2, 0); }},
    {62, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 0, f.W, f.H, f.L, 4, 0); }},
    {63, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 0, f.W, f.H, f.L, 5, 0); }},
    {64, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, 0, f.W, f.H, 0, 3, 0); }},
    {71, [](StyleFrame& f) { f.R = CreateBarsRgn(0, 2 * f.Y, f.W, f.H, f.L, 0, 1); }},
    {72, [](StyleFrame& f) { f.R = CreateBarsRgn(0, 2 * f.Y, f.W, f.H, f.L, 0, 2); }},
    {73, [](StyleFrame& f) { f.R = CreateBarsRgn(0, 2 * f.Y, f.W, f.H, f.L, 0, 4); }},
    {74, [](StyleFrame& f) { f.R = CreateBarsRgn(0, 2 * f.Y, f.W, f.H, f.L, 0, 5); }},
    {75, [](StyleFrame& f) { f.R = CreateBarsRgn(0, f.Y, f.W, f.H, 0, 0, 3); }},
    {86, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 1, 1); }},
    {87, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 1, 2); }},
    {88, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 2, 1); }},
    {89, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 2, 2); }},
    {90, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 4, 4); }},
    {91, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 4, 5); }},
    {92, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 5, 4); }},
    {93, [](StyleFrame& f) { f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 5, 5); }},
    {94, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, f.Y, f.W, f.H, f.L, 1, 3); }},
    {95, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, f.Y, f.W, f.H, f.L, 2, 3); }},
    {96, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, f.Y, f.W, f.H, f.L, 3, 1); }},
    {97, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, f.Y, f.W, f.H, f.L, 3, 2); }},
    {98, [](StyleFrame& f) { f.R = CreateBarsRgn(f.X, f.Y, f.W, f.H, 0, 3, 3); }},
    {99, [](StyleFrame& f) {
        // Keeps only what the lattice from the right and bottom shares with the one from the left
        // and top. The second call clears the shared list, so the first must already be a region
        // by then.
        const auto A = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 1, 1);
        f.R = CreateBarsRgn(2 * f.X, 2 * f.Y, f.W, f.H, f.L, 2, 2);
        if (f.R && A) f.R->Combine(*A, TRegionOp::And); }},

    {65,  [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, 0, f.W, f.H, 1, 0); }},
    {66,  [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, 0, f.W, f.H, 2, 0); }},
    {67,  [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, 0, f.W, f.H, 3, 0); }},
    {68,  [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, 0, f.W, f.H, 4, 0); }},
    {76,  [](StyleFrame& f) { f.R = CreateRaggedRgn(0, f.Y, f.W, f.H, 0, 1); }},
    {77,  [](StyleFrame& f) { f.R = CreateRaggedRgn(0, f.Y, f.W, f.H, 0, 2); }},
    {78,  [](StyleFrame& f) { f.R = CreateRaggedRgn(0, f.Y, f.W, f.H, 0, 3); }},
    {79,  [](StyleFrame& f) { f.R = CreateRaggedRgn(0, f.Y, f.W, f.H, 0, 4); }},
    {100, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 1, 1); }},
    {101, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 1, 2); }},
    {102, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 2, 1); }},
    {103, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 2, 2); }},
    {104, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 1, 3); }},
    {105, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 2, 3); }},
    {106, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 3, 1); }},
    {107, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 3, 2); }},
    {108, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 3, 3); }},
    {109, [](StyleFrame& f) { f.R = CreateRaggedRgn(f.X, f.Y, f.W, f.H, 4, 4); }},

    {123, [](StyleFrame& f) { f.R = CreateScatterRgn(f.X, f.Y, f.W, f.H, 1, 0); }},
    {124, [](StyleFrame& f) { f.R = CreateScatterRgn(f.X, f.Y, f.W, f.H, 2, 0); }},
    {125, [](StyleFrame& f) { f.R = CreateScatterRgn(f.X, f.Y, f.W, f.H, 0, 1); }},
    {126, [](StyleFrame& f) { f.R = CreateScatterRgn(f.X, f.Y, f.W, f.H, 0, 2); }},

    {127, [](StyleFrame& f) { f.R = CreateDissolveRgn(f.W, f.H, f.P); }},
};
// clang-format on

}  // namespace

void AddStripRegionStyles(StyleTable& table) {
    // The index is not checked, so numbers in kRows must stay below 128. The plan pointer stays
    // null, as it belongs to rectangle copies.
    for (const Row& row : kRows) table[row.style] = {Mechanism::Region, row.apply};
}
