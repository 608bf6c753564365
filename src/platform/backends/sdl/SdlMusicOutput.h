#pragma once
#include <memory>

#include "platform/media/MusicOutput.h"

struct _Mix_Music;

// Music through SDL2_mixer: WAV, MP3, OGG, FLAC and MIDI (with the General MIDI sound font).
// The audio device is open while the output exists; only one output can exist at a time.
class TSdlMusicOutput final : public TMusicOutput {
  public:
    TSdlMusicOutput();  // throws EMediaError when no audio device can be opened
    ~TSdlMusicOutput() override;
    TSdlMusicOutput(const TSdlMusicOutput&) = delete;
    TSdlMusicOutput& operator=(const TSdlMusicOutput&) = delete;

    void Load(const std::string& file) override;
    void Play(std::function<void()> ended) override;
    void Stop() override;

  private:
    struct Free {
        void operator()(_Mix_Music* music) const;
    };
    std::unique_ptr<_Mix_Music, Free> music_;
};
