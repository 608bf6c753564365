#include "platform/system/SystemPassword.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/system/Errors.h"
#include "platform/system/win32/DesktopFlag.h"

namespace {

std::string Dword(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

}  // namespace

// The flag is the registry's 32-bit integer; anything else, text holding a number included,
// throws, which lets the user out.
TEST(SystemPasswordCheck, ReadsTheFlagAsTheRegistrysIntegerOnly) {
    TScopedPasswordFlag flag;
    const std::unique_ptr<TPasswordCheck> check = SystemPasswordCheck();
    ASSERT_TRUE(check);
    const struct {
        const char* what;
        std::optional<std::pair<TRegistryKind, std::string>> value;
        std::optional<std::int32_t> read;  // none: throws
    } cases[] = {
        {"0", std::pair(TRegistryKind::Integer, Dword(0)), 0},
        {"1", std::pair(TRegistryKind::Integer, Dword(1)), 1},
        {"258", std::pair(TRegistryKind::Integer, Dword(258)), 258},
        {"all bits", std::pair(TRegistryKind::Integer, Dword(0xFFFFFFFF)), -1},
        {"missing", std::nullopt, std::nullopt},
        {"text", std::pair(TRegistryKind::Text, std::string("1\0", 2)), std::nullopt},
        {"text of four bytes", std::pair(TRegistryKind::Text, std::string("1\0\0\0", 4)),
         std::nullopt},
        {"binary", std::pair(TRegistryKind::Binary, Dword(1)), std::nullopt},
        {"too short", std::pair(TRegistryKind::Integer, std::string("\1\0", 2)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        flag.Set(c.value);
        ASSERT_TRUE(check->Open());
        if (c.read) {
            EXPECT_EQ(check->UsePassword(), *c.read);
        } else {
            EXPECT_THROW(check->UsePassword(), Exception);
        }
        check->Close();
    }
}

// Without the verifier library (current Windows has none, nor has Wine) there is nothing to
// ask, which lets the user out.
TEST(SystemPasswordCheck, WithoutTheVerifierNothingIsAsked) {
    if (SystemLibraryHas(L"PASSWORD.CPL", "VerifyScreenSavePwd"))
        GTEST_SKIP() << "this system has the verifier, which would ask the user";
    const std::unique_ptr<TPasswordCheck> check = SystemPasswordCheck();
    EXPECT_EQ(check->Verify(12345), std::nullopt);
}

// The window is read only once the routine is found, and then given to it.
TEST(ChangeScreenSaverPassword, AsksForTheWindowOnlyWhenTheRoutineIsThere) {
    int asked = 0;
    ChangeScreenSaverPassword([&] {
        ++asked;
        return HWND{0};
    });
    EXPECT_EQ(asked, SystemLibraryHas(L"MPR.DLL", "PwdChangePasswordA") ? 1 : 0);
    // A window that cannot be read ends the change before the routine runs.
    if (asked) {
        EXPECT_THROW(ChangeScreenSaverPassword([]() -> HWND { throw Exception("no window"); }),
                     Exception);
    }
}
