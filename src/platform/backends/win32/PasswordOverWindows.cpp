/*
 * Wraps a password check so that Verify gets the native handle the back end finds for the
 * application's window number, while the other calls pass through unchanged.
 */
#include "platform/backends/win32/PasswordOverWindows.h"

#include "platform/backends/win32/Win32Backend.h"

namespace {

class TOverSystemWindows final : public TPasswordCheck {
  public:
    TOverSystemWindows(std::unique_ptr<TPasswordCheck> check, const TWin32Backend& backend)
        : check_(std::move(check)), backend_(backend) {}
    bool Open() override { return check_->Open(); }
    std::int32_t UsePassword() override { return check_->UsePassword(); }
    std::optional<bool> Verify(HWND window) override {
        // A number the back end doesn't know becomes 0, and the wrapped check is still called.
        return check_->Verify(backend_.NativeWindow(window));
    }
    void Close() override { check_->Close(); }

  private:
    std::unique_ptr<TPasswordCheck> check_;
    // Held by reference, so the back end must outlive this object.
    const TWin32Backend& backend_;
};

}  // namespace

std::unique_ptr<TPasswordCheck> OverSystemWindows(std::unique_ptr<TPasswordCheck> check,
                                                  const TWin32Backend& backend) {
    return std::make_unique<TOverSystemWindows>(std::move(check), backend);
}
