#include "saver/PictureAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "saver/HeldFrames.h"
#include "support/HeadlessApp.h"

namespace {

const TSize kScreen{16, 12};

TColor Colour(const TAheadFrame& made) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(made.Frame.get());
    return bitmap ? PixelAt(*bitmap, 0, 0) : TColor(-1);
}

std::string Failure(const TAheadFrame& made) {
    try {
        if (made.Error) std::rethrow_exception(made.Error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(PictureAhead, HandsOverTheFrameOrTheErrorOfThePictureAskedForLast) {
    HeadlessApp app;
    auto log = std::make_shared<THeldFrames::Log>();
    TPictureAhead ahead(
        std::make_shared<THeldFrames>(log, std::set<std::int32_t>{}, std::set<std::int32_t>{7}));
    const auto never = [] { return false; };

    ahead.Request(5, kScreen);
    auto made = ahead.Take(5, kScreen, never);
    ASSERT_TRUE(made);
    EXPECT_EQ(Colour(*made), TColor(5));
    const auto* frame = dynamic_cast<const TBitmap*>(made->Frame.get());
    EXPECT_EQ((TSize{frame->Width(), frame->Height()}), kScreen);

    made = ahead.Take(7, kScreen, never);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->Frame);
    EXPECT_EQ(Failure(*made), "broken 7") << "the worker's error, rethrown here";

    // A picture asked for and then passed over is not what the next take gets.
    ahead.Request(9, kScreen);
    made = ahead.Take(11, kScreen, never);
    ASSERT_TRUE(made);
    EXPECT_EQ(Colour(*made), TColor(11));
    // Nor is one made for another screen.
    ahead.Request(13, kScreen);
    made = ahead.Take(13, {8, 6}, never);
    ASSERT_TRUE(made);
    EXPECT_EQ(dynamic_cast<const TBitmap*>(made->Frame.get())->Width(), 8);
}

TEST(PictureAhead, NeitherTakingNorLettingGoWaitsForAPictureHeldBack) {
    HeadlessApp app;
    auto log = std::make_shared<THeldFrames::Log>();
    auto ahead = std::make_unique<TPictureAhead>(
        std::make_shared<THeldFrames>(log, std::set<std::int32_t>{3}));
    // Once the worker holds the picture, another thread hands the loop a call that tells
    // the wait to give up: it must be served while the picture is still held.
    bool told = false;
    std::jthread other([&] {
        while (!log->AskedFor(3)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Application.Queue([&] { told = true; });
    });
    const auto made = ahead->Take(3, kScreen, [&] { return told; });
    EXPECT_FALSE(made) << "given up while held";
    EXPECT_TRUE(log->AskedFor(3));

    ahead.reset();
    EXPECT_EQ(log->Finished, 0) << "gone without waiting for the held picture";
    log->Release();
    ASSERT_TRUE(log->WaitFinished(1));
    EXPECT_TRUE(log->GateRefused) << "nothing shared is touched for an owner that has gone";
}
