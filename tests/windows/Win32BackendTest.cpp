// The Win32 back end's waits and row layout, which need no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/app/Clock.h"
#include "platform/backends/win32/DibRows.h"
#include "platform/backends/win32/Win32Backend.h"
#include "platform/graphics/Bitmap.h"

namespace {

std::uint64_t Now() { return Clock().Now(); }

TEST(Win32BackendWait, ReturnsAtItsDeadline) {
    TWin32Backend backend;
    for (const std::uint64_t wait : {0, 1, 30, 120}) {
        const std::uint64_t start = Now();
        backend.WaitEvent(start + wait);
        const std::uint64_t took = Now() - start;
        EXPECT_GE(took, wait) << "waited for " << wait << " ms";
        // Late only by what a loaded machine costs, never by a whole system tick per wait.
        EXPECT_LT(took, wait + 500) << "waited for " << wait << " ms";
    }
}

TEST(Win32BackendWait, WakeFromAnotherThreadEndsAWaitWithoutDeadline) {
    TWin32Backend backend;
    const std::uint64_t start = Now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backend.Wake();
    });
    // A deadline far off only keeps a broken wake from hanging the test.
    backend.WaitEvent(start + 20000);
    waker.join();
    const std::uint64_t took = Now() - start;
    EXPECT_GE(took, 90u);
    EXPECT_LT(took, 5000u);
}

TEST(Win32BackendWait, AWakeBeforeTheWaitEndsItAtOnceUnlessCleared) {
    TWin32Backend backend;
    backend.Wake();
    std::uint64_t start = Now();
    backend.WaitEvent(start + 5000);
    EXPECT_LT(Now() - start, 1000u) << "a wake before the wait";

    // The wake was taken by that wait.
    start = Now();
    backend.WaitEvent(start + 150);
    EXPECT_GE(Now() - start, 150u) << "a wake taken already";

    backend.Wake();
    backend.ClearWake();
    start = Now();
    backend.WaitEvent(start + 150);
    EXPECT_GE(Now() - start, 150u) << "a wake cleared";
}

TEST(Win32BackendPreview, AHandleOfNoWindowIsNeverVisible) {
    TWin32Backend backend;
    // Handles are multiples of 4 at most 2^32; an odd number names none.
    EXPECT_FALSE(backend.OpenPreviewHost(0)->WaitUntilVisible());
    EXPECT_FALSE(backend.OpenPreviewHost(0x7FFFFFF1)->WaitUntilVisible());
}

TEST(DibRows, RowsStartOnFourByteBoundaries) {
    struct Case {
        int Width;
        std::ptrdiff_t Stride;
    };
    for (const Case c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{0, 0}})
        EXPECT_EQ(DibStride(c.Width), c.Stride) << c.Width << " pixels";
}

TEST(DibRows, HoldTheBitmapsPixelsTopRowFirst) {
    for (const int width : {1, 2, 3, 5}) {
        TBitmap bitmap(width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width * 3; ++x)
                bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>(y * 100 + x);
        std::vector<std::uint8_t> scratch;
        const std::uint8_t* rows = DibRows(bitmap, 2, scratch);
        const std::ptrdiff_t stride = (width * 3 + 3) / 4 * 4;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width * 3; ++x)
                ASSERT_EQ(rows[y * stride + x], y * 100 + x) << width << " wide, row " << y;
    }
    TBitmap empty;
    std::vector<std::uint8_t> scratch;
    EXPECT_EQ(DibRows(empty, 5, scratch), nullptr);
}

}  // namespace
