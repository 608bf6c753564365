#pragma once
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

// A one-line progress bar: pictures done of the total, the current file and the time
// left, redrawn in place. Silent unless `shown` (standard error is a terminal).
class TProgress {
  public:
    TProgress(std::ostream& out, std::size_t total, bool shown);
    ~TProgress() { Clear(); }
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // `done` pictures are finished and `name` is next.
    void Show(std::size_t done, const std::string& name);
    // Wipes the bar, so that a message can take its line.
    void Clear();

  private:
    std::ostream& out_;
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
    double left_ = -1;   // seconds left as last shown; negative before the first estimate
    double leftAt_ = 0;  // seconds from the start when it was shown
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The bar's text, for `done` of `total` with `secondsLeft` (negative: not known yet).
std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name,
                         long secondsLeft);
