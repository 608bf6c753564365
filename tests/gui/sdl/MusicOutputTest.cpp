#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/backends/sdl/SdlMusicOutput.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Pieces of a quarter second in every format the saver plays, made for the test: the
// recorded ones by SoX, the MIDI one byte by byte.
class MusicOutput : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("tolvex-music-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        for (const char* type : {"wav", "mp3", "ogg", "flac"}) {
            const std::string command =
                "sox -q -n -r 22050 -c 1 " + Piece(type) + " synth 0.25 sine 440 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        // One track: middle C for 48 ticks of a 96-tick quarter note at 120 beats a minute.
        const std::string midi = "MThd\0\0\0\6\0\0\0\1\0\x60"s + "MTrk\0\0\0\x0c"s +
                                 "\x00\x90\x3c\x64"s + "\x30\x80\x3c\x40"s + "\x00\xff\x2f\x00"s;
        std::ofstream(Piece("mid"), std::ios::binary) << midi;
        std::ofstream(Piece("broken"), std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt broken";
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static std::string Piece(const std::string& type) {
        return (dir_ / ("piece." + type)).string();
    }

    // Plays the loaded piece; the milliseconds until its end was told, -1 when not within `ms`.
    int PlaysToItsEnd(TSdlMusicOutput& output, int ms) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        ended_ = false;
        output.Play([this] {
            const std::lock_guard inner(mutex_);
            ended_ = true;
            cv_.notify_all();
        });
        if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; }))
            return -1;
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
    }

    static inline fs::path dir_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ended_ = false;
};

TEST_F(MusicOutput, EveryFormatPlaysToItsEndAndTellsOfIt) {
    TSdlMusicOutput output;
    for (const char* type : {"wav", "mp3", "ogg", "flac", "mid"}) {
        ASSERT_NO_THROW(output.Load(Piece(type))) << type;
        // Told once the quarter second has been played, not at once.
        EXPECT_GE(PlaysToItsEnd(output, 5000), 150) << type;
    }
}

TEST_F(MusicOutput, AStoppedPlayIsNotToldOfAndBadFilesAreErrors) {
    TSdlMusicOutput output;
    output.Load(Piece("wav"));
    EXPECT_EQ(PlaysToItsEnd(output, 50), -1) << "a quarter second is not over yet";
    output.Stop();
    std::unique_lock lock(mutex_);
    EXPECT_FALSE(cv_.wait_for(lock, std::chrono::milliseconds(600), [this] { return ended_; }));
    lock.unlock();

    EXPECT_THROW(output.Load(Piece("broken")), EMediaError);
    EXPECT_THROW(output.Play([] {}), EMediaError) << "nothing is loaded after a failed load";
    EXPECT_THROW(output.Load(Piece("missing")), EMediaError);
    EXPECT_THROW(TSdlMusicOutput(), EMediaError) << "one output at a time";
}

TEST_F(MusicOutput, NoAudioDeviceIsAnError) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_THROW(TSdlMusicOutput(), EMediaError);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NO_THROW(TSdlMusicOutput());
}

}  // namespace
