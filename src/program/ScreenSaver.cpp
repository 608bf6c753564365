#include "program/ScreenSaver.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "content/ContentFile.h"
#include "platform/app/Application.h"
#include "platform/pictures/SmoothScale.h"
#include "platform/system/Errors.h"
#include "platform/system/Paths.h"
#include "platform/system/Signals.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/Stream.h"
#include "platform/system/SystemPassword.h"
#include "platform/system/TextCodecs.h"
#include "saver/ScreenWindow.h"
#include "setup/SetupDialog.h"

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// SIGUSR1 exists on POSIX systems only; on Windows another program posts WM_ENDSHOW.
bool AsksToEndAsTheUser([[maybe_unused]] int signal) {
#ifdef SIGUSR1
    return signal == SIGUSR1;
#else
    return false;
#endif
}

void RunConfigure(const std::string& programFile) {
    TfrmSetup form(programFile);
    form.ShowModal();
}

// The saver's status: 1, with the cause on stderr, when its show could not start.
int RunSaver(const std::string& programFile) {
    // The show ends in order on a request to terminate, so the pointer comes back and the
    // extracted files go; SIGUSR1 asks it to end as the user would.
    const TSignalWatcher signals([](int signal) {
        Application.Queue([signal] {
            auto* form = dynamic_cast<TfrmScrn*>(Application.MainForm());
            if (!form)
                Application.Terminate();
            else if (AsksToEndAsTheUser(signal))
                form->Perform(WM_ENDSHOW);
            else
                form->EndShow();
        });
    });
    // A message box would stand behind the topmost window: errors go to stderr.
    Application.OnException = [](TObject*, const std::exception& e) {
        std::cerr << "tolvex: " << OneLine(e.what()) << std::endl;
    };
    TfrmScrn form(programFile);
    Application.SetMainForm(&form);
    form.Show();
    Application.Run();
    Application.OnException = nullptr;
    if (form.StartFailure.empty()) return 0;
    std::cerr << "tolvex: " << form.StartFailure << std::endl;
    return 1;
}

}  // namespace

TSaverMode ModeOf(std::string_view arg) {
    const auto asks = [arg](char letter) {
        return (arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') && arg[1] == letter) ||
               (!arg.empty() && arg[0] == letter);
    };
    if (asks('A')) return smChangePassword;
    if (asks('P')) return smPreview;
    if (asks('C') || arg.empty()) return smConfigure;
    return smSaver;
}

std::uint64_t ParseWindowId(std::string_view arg) {
    const bool hex = arg.size() > 2 && arg.substr(0, 2) == "0X";
    const std::string_view digits = hex ? arg.substr(2) : arg;
    std::uint64_t id = 0;
    // Digits only, to the end: no blank, no sign, nothing that does not fit.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), id, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw Exception("'" + std::string(arg) + "' is not a valid window");
    return id;
}

std::optional<std::uint64_t> DaemonWindow(const std::vector<std::string>& args,
                                          const char* daemonWindow) {
    // The daemon passes its programs' options with two dashes, whichever they were given with.
    const auto option = [](const std::string& arg, std::string_view name) {
        return arg.starts_with('-') &&
               std::string_view(arg).substr(arg.starts_with("--") ? 2 : 1) == name;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (option(args[i], "root"))
            return daemonWindow && *daemonWindow ? ParseWindowId(UpperAscii(daemonWindow)) : 0;
        if (option(args[i], "window-id")) {
            if (i + 1 == args.size()) throw Exception("-window-id needs a window");
            return ParseWindowId(UpperAscii(args[i + 1]));
        }
    }
    return std::nullopt;
}

void RunPreview(std::string_view hostArgument, const std::string& programFile) {
    const std::unique_ptr<TPreviewHost> host =
        Application.Backend().OpenPreviewHost(ParseWindowId(hostArgument));
    if (!host->WaitUntilVisible()) return;
    const TRect r = host->WindowRect();
    const int width = r.Width() + 1;
    const int height = r.Height() + 1;
    {
        TContentFile file(programFile);
        // A file with no slideshow behind it is named as such, not as a damaged one.
        file.RequireTrailer();
        try {
            const std::unique_ptr<TImage> image = file.ReadFirstPicture();
            if (const TGraphic* graphic = image ? image->Picture.Graphic() : nullptr)
                host->Draw(*SmoothScaled(*graphic, width, height));
        } catch (const Exception& e) {
            throw file.Damaged(e);
        }
    }
    host->WaitWhileVisible();
}

int RunScreenSaver(const std::vector<std::string>& args, std::string programFile) {
    const std::string first = UpperAscii(args.size() > 1 ? args[1] : "");
    const std::string second = UpperAscii(args.size() > 2 ? args[2] : "");
    try {
        if (DaemonWindow(args, std::getenv("XSCREENSAVER_WINDOW"))) {
            SaverMode = smSaver;
            return RunSaver(programFile.empty() ? OwnExecutablePath() : programFile);
        }
        SaverMode = ModeOf(first);
        if (SaverMode == smChangePassword) {
            // The system's own dialog, where it has one; the window is read only once that
            // is found.
            ChangeScreenSaverPassword([&] { return static_cast<HWND>(ParseWindowId(second)); });
            return 0;
        }
        if (programFile.empty()) programFile = OwnExecutablePath();
        const TSingleInstance guard(FileNameOf(programFile));
        if (guard.AlreadyRunning()) return 0;
        Application.ProcessMessages();
        if (SaverMode == smPreview)
            RunPreview(second, programFile);
        else if (SaverMode == smConfigure)
            RunConfigure(programFile);
        else
            return RunSaver(programFile);
    } catch (const EContentError& e) {
        // The daemons log what a saver or a preview says on its way out.
        std::cerr << "tolvex: " << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        // A show that could not even make its window must not pass for one the user ended
        // (a display with nothing to draw with, say); the preview's host may simply be gone.
        if (SaverMode == smSaver) {
            std::cerr << "tolvex: " << OneLine(e.what()) << std::endl;
            return 1;
        }
    }
    return 0;
}
