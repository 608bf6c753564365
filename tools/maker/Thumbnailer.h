#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TransitionPlayer.h"

// Makes thumbnails with libvips on a thread of its own, so that the window never waits for a
// picture: paths go in, results come out in the order made, and `ready` is called (on the
// worker) after each so that the window can wake up and fetch them.
class Thumbnailer {
  public:
    struct Result {
        std::string Path;
        std::optional<RgbPicture> Picture;  // none: unreadable
    };

    Thumbnailer(int size, void (*ready)());
    ~Thumbnailer();
    Thumbnailer(const Thumbnailer&) = delete;
    Thumbnailer& operator=(const Thumbnailer&) = delete;

    void Request(const std::string& path);
    std::optional<Result> Take();

  private:
    void Run(std::stop_token stop);

    int size_;
    void (*ready_)();
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::string> asked_;
    std::deque<Result> made_;
    std::jthread worker_;
};

// A picture file as RGB within size x size, or nothing when libvips cannot read it.
std::optional<RgbPicture> MakeThumbnail(const std::string& path, int size);
