#pragma once
// The registry and the system folder as the password tests see them, without <windows.h>,
// whose HWND is not ours.
#include <optional>
#include <string>
#include <utility>

// The registry's kinds of value that the tests store.
enum class TRegistryKind : unsigned long { Text = 1, Binary = 3, Integer = 4 };

// "ScreenSaveUsePassword" under the current user's "Control Panel\Desktop", set by the test
// and put back as it was when the object goes.
class TScopedPasswordFlag {
  public:
    TScopedPasswordFlag();
    ~TScopedPasswordFlag();
    TScopedPasswordFlag(const TScopedPasswordFlag&) = delete;
    TScopedPasswordFlag& operator=(const TScopedPasswordFlag&) = delete;

    // Stores `bytes` as a value of `kind`; none: removes the value.
    void Set(std::optional<std::pair<TRegistryKind, std::string>> value);

  private:
    std::optional<std::pair<unsigned long, std::string>> old_;
};

// Whether the system folder holds the library `name`, and `function` in it.
bool SystemLibraryHas(const std::wstring& name, const char* function);
