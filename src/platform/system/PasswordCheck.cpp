#include "platform/system/PasswordCheck.h"

#include "platform/system/Errors.h"

namespace {

class TNoPasswordCheck final : public TPasswordCheck {
  public:
    bool Open() override { return false; }
    std::int32_t UsePassword() override { throw Exception("No screen saver password"); }
    std::optional<bool> Verify(HWND) override { return std::nullopt; }
    void Close() override {}
};

std::unique_ptr<TPasswordCheck>& Installed() {
    static std::unique_ptr<TPasswordCheck> check = std::make_unique<TNoPasswordCheck>();
    return check;
}

}  // namespace

TPasswordCheck& PasswordCheck() { return *Installed(); }

// The previous check is destroyed here, so a reference obtained earlier from PasswordCheck() must
// not be used afterwards.
void SetPasswordCheck(std::unique_ptr<TPasswordCheck> check) {
    Installed() = check ? std::move(check) : std::make_unique<TNoPasswordCheck>();
}
