#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Graphic.h"

// Lets a worker touch what the whole process shares (class tables, font caches, the
// application's queue) only while its owner still wants its work: once the owner has closed
// it, nothing more passes, so a worker left running at exit cannot meet a static being
// destroyed. The work in between (reading pixels, scaling) needs no pass and is never waited
// for.
class TAheadGate {
  public:
    // Runs `work` and returns true, unless the gate is closed.
    bool Pass(const std::function<void()>& work);
    // Waits for a pass under way, then lets none through any more.
    void Close();

  private:
    std::mutex mutex_;
    bool closed_ = false;
};

// Thrown by a frame source whose gate closed under it.
struct EAheadCancelled {};

// Where the worker's frames come from.
class TFrameSource {
  public:
    virtual ~TFrameSource() = default;
    // On the worker thread: the screen-sized frame of the picture at `offset`, or the error
    // that keeps it from being shown. Every step that touches shared state goes through
    // `gate` (EAheadCancelled when it refuses).
    virtual std::unique_ptr<TGraphic> Frame(std::int32_t offset, TSize screen,
                                            TAheadGate& gate) = 0;
};

// A picture's frame as the worker left it: the frame, or the error that stopped it.
struct TAheadFrame {
    std::unique_ptr<TGraphic> Frame;
    std::exception_ptr Error;
};

// Makes the next picture's frame on a worker thread while the current one stands. One
// picture at a time: asking for another drops what was made for the earlier one. The owner
// never waits for the worker: going away, it closes the gate and leaves the thread to end on
// its own.
class TPictureAhead {
  public:
    explicit TPictureAhead(std::shared_ptr<TFrameSource> source);
    ~TPictureAhead();
    TPictureAhead(const TPictureAhead&) = delete;
    TPictureAhead& operator=(const TPictureAhead&) = delete;

    // Main thread: starts on the picture at `offset` for a screen of `screen`, unless that
    // one is already made or under way.
    void Request(std::int32_t offset, TSize screen);
    // Main thread: that picture's frame, serving the message loop until it is made; nothing
    // when `giveUp` says so first.
    std::optional<TAheadFrame> Take(std::int32_t offset, TSize screen,
                                    const std::function<bool()>& giveUp);

  private:
    struct State;
    static void MakeFrames(const std::shared_ptr<State>& s);
    std::shared_ptr<State> state_;
};
