#pragma once
#include <cstdint>
#include <utility>

// An open file or folder of the system (a descriptor, or a HANDLE on Windows; -1 is none),
// closed when the object goes.
class TFileHandle {
  public:
    TFileHandle() = default;
    explicit TFileHandle(std::intptr_t handle) : handle_(handle) {}
    ~TFileHandle() { Close(); }
    TFileHandle(TFileHandle&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, -1);
        }
        return *this;
    }

    std::intptr_t Get() const { return handle_; }
    explicit operator bool() const { return handle_ != -1; }
    // Gives the handle up to the caller, who closes it.
    std::intptr_t Release() { return std::exchange(handle_, -1); }
    void Close();

  private:
    std::intptr_t handle_ = -1;
};
