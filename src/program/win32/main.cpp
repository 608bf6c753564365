// The tolvex program on Windows, tolvex.scr: a screen saver whose slideshow is appended to
// this file, started by the system with /s, /p HWND, /c or /a.
#include "platform/backends/win32/SystemWindows.h"

#include <shellapi.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/backends/win32/PasswordOverWindows.h"
#include "platform/backends/win32/Win32Backend.h"
#include "platform/backends/win32/Win32Dialog.h"
#include "platform/system/MemoryUse.h"
#include "platform/system/SystemPassword.h"
#include "platform/system/win32/WinText.h"
#include "program/ScreenSaver.h"

// tolvex-pack --saver looks for this to tell our program from any other file.
[[gnu::used]] extern const char kProgramMark[] = "tolvex saver program mark";

namespace {

// The command line as the system splits it, in UTF-8.
std::vector<std::string> Arguments() {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i) args.push_back(Narrow(wide.get()[i]));
    if (args.empty()) args.push_back("tolvex.scr");
    return args;
}

bool AsksForTheSaver(const std::vector<std::string>& args) {
    std::string first = args.size() > 1 ? args[1] : "";
    for (char& c : first)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ModeOf(first) == smSaver;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ReturnLargeBlocksAtOnce();
    const std::vector<std::string> args = Arguments();
    try {
        // The saver's topmost window would hide a message box: its errors go to stderr.
        auto backend = std::make_unique<TWin32Backend>(
            AsksForTheSaver(args) ? TWin32Backend::TErrorReport::StandardError
                                  : TWin32Backend::TErrorReport::MessageBox);
        // The verifier is shown over the saver's window as the system knows it.
        if (auto check = SystemPasswordCheck())
            SetPasswordCheck(OverSystemWindows(std::move(check), *backend));
        Application.SetBackend(std::move(backend));
    } catch (const std::exception& e) {
        std::cerr << "tolvex: " << e.what() << std::endl;
        return 1;
    }
    SetDialogToolkit(std::make_unique<TWin32DialogToolkit>());
    return RunScreenSaver(args);
}
