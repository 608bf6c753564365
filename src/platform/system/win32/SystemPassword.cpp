/*
 * Joins the password check's interface to the registry and library calls, keeping one registry key
 * between Open and Close.
 */
#include "platform/system/SystemPassword.h"

#include "platform/system/win32/PasswordCalls.h"

namespace {

// The flag under the current user's desktop settings, the verifier of the system folder.
class TSystemPasswordCheck final : public TPasswordCheck {
  public:
    ~TSystemPasswordCheck() override { Close(); }
    bool Open() override {
        // A second Open releases the earlier key instead of leaking it.
        Close();
        key_ = OpenDesktopKey();
        return key_ != 0;
    }
    std::int32_t UsePassword() override { return ReadUsePassword(key_); }
    std::optional<bool> Verify(HWND window) override { return VerifyPassword(window); }
    void Close() override {
        CloseKey(key_);
        // Zeroed so that closing again, as the destructor does, has no effect.
        key_ = 0;
    }

  private:
    std::uintptr_t key_ = 0;
};

}  // namespace

std::unique_ptr<TPasswordCheck> SystemPasswordCheck() {
    return std::make_unique<TSystemPasswordCheck>();
}

void ChangeScreenSaverPassword(const std::function<HWND()>& parent) { ChangePassword(parent); }
