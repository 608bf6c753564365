#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "XScreen.h"
#include "platform/backends/x11/X11Image.h"
#include "platform/graphics/Bitmap.h"

namespace {

// A pattern in which every pixel of every row differs from its neighbours, so that a row put
// from the wrong place shows.
std::unique_ptr<TBitmap> Pattern(int width, int height, int seed) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x + seed);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x >> 8) + (y >> 8) * 16 + seed);
        }
    }
    return bitmap;
}

std::uint32_t Rgb(const TBitmap& b, int x, int y) {
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return p[2] << 16 | p[1] << 8 | p[0];
}

bool ServerSharesMemory(Display* d) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(d, "MIT-SHM", &opcode, &event, &error);
}

// Several puts in a row, more rows than the writer's image holds (a 1000-pixel row takes
// 4000 bytes: some 1040 rows fit), cut to the bitmap where they reach past it, while the
// server reads none of them for a while: each lands where it was put, with its own pixels.
TEST(XImageWriter, PutsEveryPixelWhereItWasPut) {
    XScreen x;
    Display* d = x.Get();
    constexpr int kWidth = 1000, kHeight = 740;
    const Window window = XCreateSimpleWindow(d, x.Root(), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(d, window);
    XSync(d, False);

    const std::unique_ptr<TBitmap> first = Pattern(kWidth, kHeight, 0);
    const std::unique_ptr<TBitmap> second = Pattern(400, 300, 77);
    struct Put {
        const TBitmap* bitmap;
        TRect area;
        TPoint at;
    };
    const std::vector<Put> puts = {
        {first.get(), {0, 0, kWidth, kHeight}, {0, 0}},
        {second.get(), {0, 0, 400, 300}, {500, 400}},
        {second.get(), {-50, 100, 200, 450}, {20, 30}},  // cut to (0, 100)-(200, 300) at (70, 30)
        {first.get(), {600, 0, 1200, 200}, {0, 500}},    // cut to 400 wide
    };
    {
        TXImageWriter writer(d, window);
        EXPECT_EQ(writer.SharesMemory(), ServerSharesMemory(d));
        writer.Put(*first, {0, 0, kWidth, 1}, {0, 0});  // makes its image
        XSync(d, False);
        // Another client holds the server for a while, so that none of the puts is read
        // before the writer must wait for it.
        XScreen other;
        XGrabServer(other.Get());
        XSync(other.Get(), False);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            XUngrabServer(other.Get());
            XFlush(other.Get());
        });
        for (const Put& put : puts) writer.Put(*put.bitmap, put.area, put.at);
        XSync(d, False);
        release.join();
    }

    // What the window must show, worked out pixel by pixel.
    std::vector<std::uint32_t> expected(kWidth * kHeight);
    for (const Put& put : puts) {
        for (int y = put.area.Top; y < put.area.Bottom; ++y)
            for (int x0 = put.area.Left; x0 < put.area.Right; ++x0) {
                if (x0 < 0 || y < 0 || x0 >= put.bitmap->Width() || y >= put.bitmap->Height())
                    continue;
                const int tx = put.at.X + x0 - put.area.Left, ty = put.at.Y + y - put.area.Top;
                if (tx < kWidth && ty < kHeight)
                    expected[ty * kWidth + tx] = Rgb(*put.bitmap, x0, y);
            }
    }
    XImage* shown = XGetImage(d, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x0 = 0; x0 < kWidth; ++x0)
            if ((XGetPixel(shown, x0, y) & 0xFFFFFF) != expected[y * kWidth + x0] && !wrong++) {
                firstX = x0;
                firstY = y;
            }
    XDestroyImage(shown);
    XDestroyWindow(d, window);
    EXPECT_EQ(wrong, 0) << "the first at " << firstX << "," << firstY;
}

}  // namespace
