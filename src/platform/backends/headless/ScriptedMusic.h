#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/media/MusicOutput.h"

// The headless back end's sound device: it keeps what was loaded, played and stopped, in
// order, and a play ends only when a test says so. Main thread only.
class TScriptedMusic {
  public:
    bool DeviceAvailable = true;
    // Names (without the directory) of files whose Load or Play fails.
    std::set<std::string> Undecodable;
    std::set<std::string> Unplayable;
    // "load <file>", "play" and "stop", in the order they came.
    std::vector<std::string> Log;
    int OpenOutputs = 0;
    // An output let go of its piece only after the piece's file had been deleted.
    bool ReleasedAfterFileWasGone = false;

    // The file of the play in progress, or empty.
    const std::string& Playing() const { return playing_; }
    // The play in progress ends as when its piece has run out.
    void EndPlay();

  private:
    friend class TScriptedMusicOutput;
    std::string loaded_;
    std::string playing_;
    std::function<void()> ended_;
};

class TScriptedMusicOutput final : public TMusicOutput {
  public:
    explicit TScriptedMusicOutput(std::shared_ptr<TScriptedMusic> device);
    ~TScriptedMusicOutput() override;
    void Load(const std::string& file) override;
    void Play(std::function<void()> ended) override;
    void Stop() override;

  private:
    std::shared_ptr<TScriptedMusic> device_;
};
