// tolvex-pack: builds saver files, prints what one holds, takes one apart and moves the
// content of one behind our program.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "Build.h"
#include "Describe.h"
#include "Extract.h"
#include "Import.h"
#include "PlainOptions.h"
#include "Register.h"
#include "SettingsTable.h"
#include "SwayidleConfig.h"
#include "Version.h"

// Binds every option to a local variable, lets parsing fill them, then runs the chosen subcommand.
// Bad arguments and failed work both end in exit code 1, but in separate try blocks, since CLI11
// prints its own errors and ours go to stderr with the tool's name.
int main(int argc, char** argv) {
    // Inspecting a large file writes a great deal; stdio's locking would cost more than it.
    std::ios::sync_with_stdio(false);
    CLI::App app{"Builds Tolvex saver files and prints what one holds.", "tolvex-pack"};
    // Exactly one subcommand must be given, so of the blocks after parsing just the chosen one's
    // runs.
    app.require_subcommand(1);
    app.set_version_flag("--version", "tolvex-pack " TOLVEX_VERSION);

    // CLI11 keeps references to the variables bound below and writes to them in parse, so they
    // have to live in main's scope, not in a helper's. An option that isn't given leaves its
    // variable's initial value.
    BuildOptions build;
    // Kept as text until after parsing, because it holds either the word "screen" or a size; empty
    // means the option was not given.
    std::string maxSize;
    std::string sortOrder = "name";
    auto* buildCmd = app.add_subcommand("build", "Write a saver file: the program and a slideshow");
    buildCmd->add_option("-o", build.Output, "The saver file to write")->required();
    // Shared by build and import. The check compares exact text, so "Windows" with a capital is
    // refused at parsing.
    const auto addTarget = [](CLI::App& command, std::string& target) {
        command
            .add_option("--target", target,
                        "linux (default) or windows: a Windows screen saver (.scr added to a "
                        "name without an extension), which plays WAV, MP3 and MIDI music only")
            ->check(CLI::IsMember({"linux", "windows"}));
    };
    // Whatever isn't "windows" counts as Linux; that is enough because the check in addTarget lets
    // through just the two names. A new target has to be added in both places.
    const auto targetOf = [](const std::string& target) {
        return target == "windows" ? SaverTarget::Windows : SaverTarget::Linux;
    };
    // One variable for each subcommand, both starting as the default that the help text names.
    std::string buildTarget = "linux", importTarget = "linux";
    const char* saverHelp =
        "The program (default: tolvex beside this tool; for Windows "
        "../lib/tolvex/tolvex.scr from this tool's folder, else "
        "../../build-windows/bin/tolvex.scr)";
    buildCmd->add_option("--saver", build.Saver, saverHelp);
    addTarget(*buildCmd, buildTarget);
    buildCmd->add_option("--picture", build.Pictures,
                         "A JPEG, PNG, WebP, HEIC, TIFF, GIF or BMP picture, in show order");
    buildCmd->add_option("--pictures", build.PictureFolders,
                         "Every picture in a folder, after the single ones");
    buildCmd->add_option("--sort", sortOrder, "Order of a folder's pictures: name or date")
        ->check(CLI::IsMember({"name", "date"}));
    buildCmd->add_flag("--strict", build.Strict,
                       "Fail on an unreadable picture in a folder instead of leaving it out");
    buildCmd->add_flag("--recursive", build.Recursive,
                       "Read the folders' subfolders too, each in name order");
    buildCmd->add_option("--max-size", maxSize,
                         "WxH: shrink larger pictures to fit, e.g. 1920x1080; screen: the "
                         "current display's size. Stores baseline JPEGs");
    // The range is tested on a value the user gives, not on the default in BuildOptions.
    buildCmd->add_option("--quality", build.Picture.Quality, "JPEG quality of changed pictures")
        ->check(CLI::Range(1, 100));
    buildCmd->add_flag("--keep-orientation", build.Picture.KeepOrientation,
                       "Store pictures as the camera stored them, orientation tag and all");
    buildCmd->add_option("--sound", build.Sounds, "A music file");
    buildCmd->add_option("--flash", build.Flash, "A flash file");
    buildCmd->add_option("--logo", build.Logo, "A picture for the logo");
    buildCmd->add_option("--settings", build.SettingsFile,
                         "A JSON file of settings, as extract or inspect writes them");
    AddPlainOptions(*buildCmd, build.Plain);
    buildCmd->add_option("--set", build.Settings,
                         "NAME=VALUE for any setting, after the options above, e.g. "
                         "Interval=8000 (tolvex-pack settings lists them)");
    buildCmd->add_flag("--verbose", build.Verbose,
                       "Show every warning of the picture reader, not each kind once");
    buildCmd->add_option("--jobs", build.Jobs, "Pictures made at once (default: one per core)")
        ->check(CLI::Range(1, 256));

    std::string inspectPath;
    auto* inspectCmd = app.add_subcommand("inspect", "Print what a saver file holds, as JSON");
    inspectCmd->add_option("FILE", inspectPath, "The saver file")->required();
    // The count is printed after the JSON and on stderr, so stdout can still be piped to a JSON
    // reader.
    bool countReads = false;
    inspectCmd->add_flag("--count-reads", countReads,
                         "Tell on stderr how many picture and logo streams were read");

    std::string extractPath, extractDir;
    auto* extractCmd =
        app.add_subcommand("extract", "Write the pictures, items and settings of a saver file");
    extractCmd->add_option("FILE", extractPath, "The saver file")->required();
    extractCmd->add_option("DIR", extractDir, "The folder to write them into")->required();
    bool extractForce = false;
    extractCmd->add_flag("--force", extractForce,
                         "Add to a folder that already holds files (never replacing one)");

    std::string importPath, importOutput, importSaver;
    auto* importCmd =
        app.add_subcommand("import", "Put the content of any saver file behind our program");
    importCmd->add_option("OLD", importPath, "The saver file to take the content from")->required();
    importCmd->add_option("-o", importOutput, "The saver file to write")->required();
    importCmd->add_option("--saver", importSaver, saverHelp);
    addTarget(*importCmd, importTarget);

    std::string registerPath, unregisterPath;
    auto* registerCmd = app.add_subcommand(
        "register", "List a saver file in XScreenSaver's programs (~/.xscreensaver)");
    registerCmd->add_option("FILE", registerPath, "The saver file")->required();
    auto* unregisterCmd =
        app.add_subcommand("unregister", "Take a saver file out of XScreenSaver's programs");
    unregisterCmd->add_option("FILE", unregisterPath, "The saver file")->required();
    // Both are set by a flag spelled --swayidle, one on each subcommand. noSwayidle means
    // "unregister from swayidle", not "leave swayidle alone".
    bool swayidle = false, noSwayidle = false;
    int idleSeconds = kDefaultIdleSeconds;
    registerCmd->add_flag(
        "--swayidle", swayidle,
        "Have swayidle start it instead, in place of another saver of ours (in the file "
        "swayidle reads; Wayland)");
    // Read just on the --swayidle path. The bounds run from one second to a day, and zero is
    // refused.
    registerCmd
        ->add_option("--idle", idleSeconds, "With --swayidle: seconds of idleness before it starts")
        ->check(CLI::Range(1, 86400));
    unregisterCmd->add_flag("--swayidle", noSwayidle, "Take it out of swayidle's configuration");

    bool settingsMan = false;
    auto* settingsCmd = app.add_subcommand(
        "settings", "Print every setting with its type, default, allowed values and meaning");
    settingsCmd->add_flag("--man", settingsMan, "As manual-page markup");

    // Help and version requests arrive here as exceptions too: CLI11 throws them as ParseError,
    // with an exit code of 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help, version or error text. CLI11 has a different code for each kind of
        // error; all of them become 1, the same as a failure of the work itself, so scripts see
        // just 0 or 1.
        return app.exit(e) == 0 ? 0 : 1;
    }

    try {
        // A subcommand converts to true when it was named on the command line.
        if (*buildCmd) {
            // "screen" has to be tested first, as it isn't a WxH size; 1920x1080 goes on to
            // ParseMaxSize. With no --max-size neither call is made and build.Picture keeps its
            // limits.
            if (maxSize == "screen")
                UseScreenSize(build.Picture);
            else if (!maxSize.empty())
                ParseMaxSize(maxSize, build.Picture);
            // The target and the folder order were parsed as text, so they must be put into build
            // before BuildSaverFile reads it.
            build.Target = targetOf(buildTarget);
            build.FolderOrder = sortOrder == "date" ? PictureOrder::ByDate : PictureOrder::ByName;
            // The last argument tells whether stderr is a terminal, and is false when it is
            // redirected to a file or a pipe. The summary goes to stdout, apart from what is
            // logged on stderr.
            const BuildSummary summary =
                BuildSaverFile(build, std::cerr, ::isatty(STDERR_FILENO) == 1);
            std::cout << "tolvex-pack: " << SummaryLine(summary) << "\n";
        }
        if (*inspectCmd) {
            const std::size_t reads = DescribeSaverFile(inspectPath, std::cout);
            if (countReads) std::cerr << "tolvex-pack: " << reads << " streams read\n";
        }
        if (*extractCmd) ExtractSaverFile(extractPath, extractDir, extractForce, std::cout);
        if (*importCmd)
            ImportSaverFile(importPath, importOutput, importSaver, targetOf(importTarget));
        // The flag chooses between two registrations that exclude each other: with --swayidle
        // XScreenSaver's list is not touched, and without it swayidle's file is not. Unregistering
        // follows the same rule, so a saver registered with the flag needs the flag again to be
        // taken out.
        if (*registerCmd && swayidle) RegisterWithSwayidle(registerPath, idleSeconds, std::cout);
        if (*registerCmd && !swayidle) RegisterSaver(registerPath, std::cout);
        if (*unregisterCmd && noSwayidle) UnregisterFromSwayidle(unregisterPath, std::cout);
        if (*unregisterCmd && !noSwayidle) UnregisterSaver(unregisterPath, std::cout);
        if (*settingsCmd) PrintSettingsTable(std::cout, settingsMan);
    } catch (const std::exception& e) {
        // Failures of the calls above surface here as one line on stderr; what was already written
        // to stdout stays written.
        std::cerr << "tolvex-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
