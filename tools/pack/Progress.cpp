#include "Progress.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kBarWidth = 24;
constexpr std::size_t kNameWidth = 28;
// Wide enough for the longest line ProgressLine makes.
constexpr std::size_t kLineWidth = 80;
constexpr double kPull = 0.25;

}  // namespace

std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name,
                         long secondsLeft) {
    const std::size_t filled = total ? kBarWidth * std::min(done, total) / total : kBarWidth;
    std::string line = "[";
    line.append(filled, '#').append(kBarWidth - filled, '-');
    line += "] " + std::to_string(done) + "/" + std::to_string(total) + " ";
    // The end of a long name tells more than its start.
    line += name.size() > kNameWidth ? "..." + name.substr(name.size() - kNameWidth + 3) : name;
    if (secondsLeft >= 0) {
        char left[32];
        std::snprintf(left, sizeof left, "  %ld:%02ld left", secondsLeft / 60, secondsLeft % 60);
        line += left;
    }
    return line;
}

TProgress::TProgress(std::ostream& out, std::size_t total, bool shown)
    : out_(out), total_(total), shown_(shown) {}

void TProgress::Show(std::size_t done, const std::string& name) {
    if (!shown_) return;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (done) {
        // The first pictures tell little, and pictures differ: each new estimate only pulls
        // the running one part of the way, so the time left settles instead of jumping.
        const double estimate =
            elapsed / static_cast<double>(done) * static_cast<double>(total_ - done);
        const double counted = left_ - (elapsed - leftAt_);
        left_ = left_ < 0 ? estimate : counted + (estimate - counted) * kPull;
        left_ = std::max(0.0, left_);
        leftAt_ = elapsed;
    }
    std::string line = ProgressLine(done, total_, name, done ? static_cast<long>(left_ + 0.5) : -1);
    line.resize(kLineWidth, ' ');
    out_ << '\r' << line << std::flush;
    drawn_ = true;
}

void TProgress::Clear() {
    if (!drawn_) return;
    out_ << '\r' << std::string(kLineWidth, ' ') << '\r' << std::flush;
    drawn_ = false;
}
