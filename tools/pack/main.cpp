// tolvex-pack: builds saver files and prints what one holds.
#include <CLI/CLI.hpp>
#include <iostream>

#include "Build.h"
#include "Describe.h"

int main(int argc, char** argv) {
    // Inspecting a large file writes a great deal; stdio's locking would cost more than it.
    std::ios::sync_with_stdio(false);
    CLI::App app{"Builds Tolvex saver files and prints what one holds.", "tolvex-pack"};
    app.require_subcommand(1);

    BuildOptions build;
    auto* buildCmd = app.add_subcommand("build", "Write a saver file: the program and a slideshow");
    buildCmd->add_option("-o", build.Output, "The saver file to write")->required();
    buildCmd->add_option("--saver", build.Saver, "The program (default: tolvex beside this tool)");
    buildCmd->add_option("--picture", build.Pictures,
                         "A .jpg, .jpeg or .bmp picture, in show order");
    buildCmd->add_option("--sound", build.Sounds, "A music file");
    buildCmd->add_option("--flash", build.Flash, "A flash file");
    buildCmd->add_option("--logo", build.Logo, "A .jpg, .jpeg or .bmp logo");
    buildCmd->add_option("--set", build.Settings, "NAME=VALUE for any setting, e.g. Interval=8000");

    std::string inspectPath;
    auto* inspectCmd = app.add_subcommand("inspect", "Print what a saver file holds, as JSON");
    inspectCmd->add_option("FILE", inspectPath, "The saver file")->required();
    bool countReads = false;
    inspectCmd->add_flag("--count-reads", countReads,
                         "Tell on stderr how many picture and logo streams were read");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;
    }

    try {
        if (*buildCmd) BuildSaverFile(build);
        if (*inspectCmd) {
            const std::size_t reads = DescribeSaverFile(inspectPath, std::cout);
            if (countReads) std::cerr << "tolvex-pack: " << reads << " streams read\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "tolvex-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
