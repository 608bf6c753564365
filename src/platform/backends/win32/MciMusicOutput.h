#pragma once
#include <memory>

#include "platform/media/MusicOutput.h"

// Music through MCI: WAV (waveaudio), MP3 (mpegvideo) and MIDI (sequencer), chosen by the
// file's extension. Every MCI call is made on a thread of the output's own, which owns the
// window the end notices come to; the calls of the main thread are handed to it and waited
// for. `ended` is called on that thread.
class TMciMusicOutput final : public TMusicOutput {
  public:
    TMciMusicOutput();  // throws EMediaError when its thread cannot make its window
    ~TMciMusicOutput() override;
    TMciMusicOutput(const TMciMusicOutput&) = delete;
    TMciMusicOutput& operator=(const TMciMusicOutput&) = delete;

    void Load(const std::string& file) override;
    void Play(std::function<void()> ended) override;
    void Stop() override;

    struct Worker;  // the thread, its window and the MCI device

  private:
    std::unique_ptr<Worker> worker_;
};
