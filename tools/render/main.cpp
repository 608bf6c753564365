// tolvex-render: renders transition frames as pictures.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <memory>
#include <regex>

#include "Render.h"
#include "Version.h"
#include "platform/app/Application.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/Errors.h"

namespace {

// Returns the exit code, so main can report and leave in one statement. Messages go to stderr and
// leave stdout to the help, version and style list.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tolvex-render: %s\n", message.c_str());
    return 1;
}

// Changes the options only after both numbers have passed, so a bad text leaves the defaults in
// place.
void ParseSize(const std::string& text, RenderOptions& options) {
    std::smatch m;
    static const std::regex size(R"((\d{1,4})x(\d{1,4}))");
    // The match must cover the whole text and comes first, since the groups are empty without it
    // and std::stoi would throw. Four digits at most cannot overflow an int: 160x120 passes, 7x100
    // and 10000x100 do not.
    if (!std::regex_match(text, m, size) || std::stoi(m[1]) < 8 || std::stoi(m[2]) < 8)
        throw Exception("--size wants WIDTHxHEIGHT, each 8 to 9999, not \"" + text + "\"");
    options.tileWidth = std::stoi(m[1]);
    options.tileHeight = std::stoi(m[2]);
}

}  // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    std::string size;
    CLI::App app{// The usage lines in the form help2man makes a synopsis of, one line each.
                 "Renders transition frames.\n"
                 "Usage: tolvex-render --style N --progress P [--step S] [--seed K] OLD NEW OUT\n"
                 "  or:  tolvex-render --frames DIR [--style N] [--step S] [--seed K] OLD NEW\n"
                 "  or:  tolvex-render --sheet OUT [--progress P] [--size WxH] [OLD NEW]\n"
                 "  or:  tolvex-render --list-styles",
                 "tolvex-render"};
    app.set_version_flag("--version", "tolvex-render " TOLVEX_VERSION);
    // The range applies to a value that was given, so the default of -1 survives and still means
    // that the option is absent.
    app.add_option("--style", options.style, "transition style, 0..255 (above 127 draws nothing)")
        ->check(CLI::Range(0, 255));
    app.add_option("--progress", options.progress, "progress, 0..100")->check(CLI::Range(0, 100));
    app.add_option("--step", options.step, "progress step of the transition (default 4)")
        ->check(CLI::Range(1, 100));
    app.add_option("--seed", options.seed, "random seed set before the transition (default 0)");
    app.add_option("--frames", options.frames, "write every frame to DIR/frame-NNN.png");
    app.add_option("--sheet", options.sheet, "write a contact sheet of styles 1..127");
    app.add_option("--size", size, "tile size of the sheet (default 160x120)");
    // Takes any number of names; the modes check the count themselves, as one frame needs three
    // and --frames two.
    app.add_option("files", options.files, "pictures: PNG, BMP or JPEG");
    bool listStyles = false;
    app.add_flag("--list-styles", listStyles,
                 "print every style as: number name family (tolvex-pack --styles takes them)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    // Answered before any mode is chosen, so other options given with it have no effect.
    if (listStyles) {
        PrintStyleList(stdout);
        return 0;
    }

    // The frames are rendered off screen: the control's window lives on the headless back end.
    Application.SetBackend(std::make_unique<THeadlessBackend>());
    try {
        if (!size.empty()) ParseSize(size, options);
        if (!options.frames.empty() && !options.sheet.empty())
            throw Exception("--frames and --sheet exclude each other");
        // A single frame is the fallback, so a call without arguments ends in its message about
        // --style and --progress.
        if (!options.frames.empty())
            RenderTransitionFrames(options);
        else if (!options.sheet.empty())
            RenderContactSheet(options);
        else
            RenderSingleFrame(options);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
