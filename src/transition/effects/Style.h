#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

// The working values of one frame, as a style sees them. W and H are the picture size;
// X and Y the extents that grow with the progress; L the snap margin.
struct StyleFrame {
    int W = 0, H = 0;
    int X = 0, Y = 0, L = 0;
    int P = 0;  // Progress, 0..100
    int Step = 1;
    TRect D, S;                // last piece: S of New is copied onto D of Screen
    std::optional<TRegion> R;  // the clip region; nullopt is "no region", not an empty one
    TBitmap& Screen;
    const TBitmap& New;
    std::function<void(const TRect&)> InvalidatePicRect;

    int hx() const { return X / 2; }
    int hy() const { return Y / 2; }
    int hw() const { return W / 2; }
    int hh() const { return H / 2; }
};

enum class Mechanism { None, Cut, RectCopy, Region, Pixel };

// One rectangle copy of a frame: S of New onto D of Screen, mirrored where flipped.
struct PieceCopy {
    TRect D, S;
    bool FlipH = false, FlipV = false;
    // D == S unmirrored: each pixel it covers shows New's pixel at the same place.
    bool InPlace() const { return !FlipH && !FlipV && D == S; }
};

// The pieces of a rectangle-copy frame in drawing order, the last one last.
struct PieceList {
    std::array<PieceCopy, 4> Items;
    int Count = 0;
    void Add(const PieceCopy& p) { Items[static_cast<std::size_t>(Count++)] = p; }
    std::span<const PieceCopy> All() const {
        return {Items.data(), static_cast<std::size_t>(Count)};
    }
};

struct StyleEntry {
    Mechanism mechanism = Mechanism::None;
    void (*apply)(StyleFrame&) = nullptr;
    // Rectangle copies only: the frame's pieces without drawing them.
    void (*plan)(const StyleFrame&, PieceList&) = nullptr;
};

using StyleTable = std::array<StyleEntry, 128>;

// The one table from style number to routine; each family fills its own rows (StyleNames()
// says which rows are whose).
const StyleTable& Styles();

void AddRectCopyStyles(StyleTable& table);
void AddShapeRegionStyles(StyleTable& table);
void AddStripRegionStyles(StyleTable& table);
void AddPixelStyles(StyleTable& table);
