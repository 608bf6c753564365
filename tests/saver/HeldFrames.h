#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "saver/PictureAhead.h"

// A frame source a test holds back: frames of the held pictures wait until the test releases
// them (30 s at most, so a test that forgets cannot hang); failing ones throw "broken N".
// Each frame is one colour, the offset's low 24 bits.
class THeldFrames final : public TFrameSource {
  public:
    // What the worker did, kept apart from the source so that it can outlive it.
    struct Log {
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Released = false;
        std::vector<std::int32_t> Asked;
        int Finished = 0;
        bool GateRefused = false;

        void Release();
        bool AskedFor(std::int32_t offset);
        // Waits until `count` frames have finished; false after 30 s.
        bool WaitFinished(int count);
    };

    THeldFrames(std::shared_ptr<Log> log, std::set<std::int32_t> held,
                std::set<std::int32_t> failing = {})
        : log_(std::move(log)), held_(std::move(held)), failing_(std::move(failing)) {}

    std::unique_ptr<TGraphic> Frame(std::int32_t offset, TSize screen, TAheadGate& gate) override;

  private:
    std::shared_ptr<Log> log_;
    std::set<std::int32_t> held_, failing_;
};
