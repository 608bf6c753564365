#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/win32/MciMusicOutput.h"
#include "platform/system/Paths.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A mono 16-bit PCM WAV of a sine tone, its RIFF header written field by field.
void WriteTone(const fs::path& file, int hz, int ms) {
    constexpr std::uint32_t kRate = 22050;
    const std::uint32_t samples = kRate * static_cast<std::uint32_t>(ms) / 1000;
    std::string bytes;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const auto u16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    u32(36 + samples * 2);
    bytes += "WAVEfmt ";
    u32(16);         // format chunk size
    u16(1);          // PCM
    u16(1);          // channels
    u32(kRate);      // frames a second
    u32(kRate * 2);  // bytes a second
    u16(2);          // bytes a frame
    u16(16);         // bits a sample
    bytes += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * i / kRate))));
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(MciMusicOutput, FilesThatCannotBePlayedAreErrorsInMcisWords) {
    const fs::path dir = FreshTestFolder("tolvex-mci");
    std::ofstream(dir / "broken.wav", std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt broken";
    TMciMusicOutput output;
    for (const char* name : {"missing.wav", "missing.mp3", "broken.wav"}) {
        const std::string file = Utf8Of(dir / name);
        try {
            output.Load(file);
            ADD_FAILURE() << name << " loaded";
        } catch (const EMediaError& e) {
            const std::string what = e.what();
            // "Cannot open <file>: " and then MCI's own text.
            const std::string prefix = "Cannot open " + file + ": ";
            EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
            EXPECT_GT(what.size(), prefix.size() + 10) << what;
            EXPECT_EQ(what.find("MCI error"), std::string::npos) << what;
        }
    }
    EXPECT_THROW(output.Play([] {}), EMediaError) << "nothing is loaded after a failed load";
    fs::remove_all(dir);
}

// Tells of each end, with when it came; tests wait for them.
class Ends {
  public:
    std::function<void()> Of(const std::string& name) {
        return [this, name] {
            const std::lock_guard lock(mutex_);
            seen_.push_back({name, std::chrono::steady_clock::now()});
            changed_.notify_all();
        };
    }
    // Waits up to `limit` for `count` ends; returns the names seen so far.
    std::vector<std::string> Await(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return seen_.size() >= count; });
        std::vector<std::string> names;
        for (const auto& [name, when] : seen_) names.push_back(name);
        return names;
    }
    std::chrono::steady_clock::time_point When(std::size_t i) {
        const std::lock_guard lock(mutex_);
        return seen_.at(i).second;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> seen_;
};

// These need a sound device that plays in real time: a PulseAudio null sink (see
// tests/windows/with-null-sink). With none, MCI ends every piece at once.
class MciMusicPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
        dir_ = FreshTestFolder("tolvex-mci");
        WriteTone(dir_ / "first.wav", 440, 400);
        WriteTone(dir_ / "second.wav", 660, 300);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string Piece(const char* name) const { return Utf8Of(dir_ / name); }

    fs::path dir_;
};

TEST_F(MciMusicPlay, PiecesPlayToTheirEndsInTurnEachToldOnce) {
    TMciMusicOutput output;
    Ends ends;
    const auto start = std::chrono::steady_clock::now();
    output.Load(Piece("first.wav"));
    output.Play(ends.Of("first"));
    ASSERT_EQ(ends.Await(1, 5s), std::vector<std::string>{"first"});
    const auto firstEnd = ends.When(0);
    output.Load(Piece("second.wav"));
    output.Play(ends.Of("second"));
    ASSERT_EQ(ends.Await(2, 5s), (std::vector<std::string>{"first", "second"}));
    // Each was told once it had played, not at once.
    EXPECT_GE(firstEnd - start, 300ms);
    EXPECT_GE(ends.When(1) - firstEnd, 200ms);
    // And never again.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(ends.Await(3, 0ms).size(), 2u);
}

TEST_F(MciMusicPlay, AStoppedOrReplacedPlayIsNeverToldOf) {
    TMciMusicOutput output;
    Ends ends;
    output.Load(Piece("first.wav"));
    output.Play(ends.Of("stopped"));
    std::this_thread::sleep_for(100ms);
    output.Stop();
    // Well past the piece's end.
    EXPECT_TRUE(ends.Await(1, 1500ms).empty());
    output.Play(ends.Of("replaced"));
    std::this_thread::sleep_for(100ms);
    output.Play(ends.Of("played"));
    EXPECT_EQ(ends.Await(1, 5s), std::vector<std::string>{"played"});
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(ends.Await(2, 0ms), std::vector<std::string>{"played"});
}

}  // namespace
