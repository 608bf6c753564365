#pragma once
#include <functional>
#include <string>

// What the maker does for its user (a button, a drop, a timer's turn, a build on its worker)
// runs inside one guard: whatever the work throws is shown instead of ending the program, so
// that the project in the window, saved or not, is never lost.
class Guard {
  public:
    using Show = std::function<void(const std::string& error)>;
    explicit Guard(Show show) : show_(std::move(show)) {}

    void Run(const std::function<void()>& work) const noexcept;
    // `work` made into a function that runs it inside this guard, which must outlive it.
    std::function<void()> Wrap(std::function<void()> work) const;

  private:
    void Tell(const char* error) const noexcept;

    Show show_;
};
