#pragma once
#include <functional>
#include <string>

#include "platform/system/Errors.h"

// Music that cannot be opened, decoded or played, or no device to play it on.
class EMediaError : public Exception {
  public:
    using Exception::Exception;
};

// The sound device as the media player sees it: one piece loaded at a time. Main thread.
class TMusicOutput {
  public:
    virtual ~TMusicOutput() = default;
    // Stops what plays and loads `file`, replacing the piece loaded before; throws EMediaError
    // when the file cannot be opened or decoded.
    virtual void Load(const std::string& file) = 0;
    // Stops what plays and starts the loaded piece from its start without waiting; `ended` is
    // called once, on any thread, when that play ends by itself or fails. Throws EMediaError when
    // nothing is loaded or the device refuses.
    virtual void Play(std::function<void()> ended) = 0;
    // Stops playing and returns once the device is silent; the stopped play's `ended` is not
    // called.
    virtual void Stop() = 0;
};
