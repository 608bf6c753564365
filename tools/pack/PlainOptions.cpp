/*
 * Offers the simple command-line options and can take the picture size limit from the display.
 * AddPlainOptions registers one option per table row, plus the shuffle flag. Values are neither
 * checked nor converted here: during parsing, each callback appends the raw text with its setting
 * path and form to the caller's vector. The callbacks hold that vector by reference, so it must
 * outlive the parsing.
 */
#include "PlainOptions.h"

#include "platform/backends/sdl/DisplaySize.h"
#include "platform/system/Errors.h"

namespace {

struct PlainOption {
    const char* Name;
    const char* Path;
    PlainSetting::Form From;
    const char* Help;
};

constexpr PlainOption kOptions[] = {
    {"--title", "Title", PlainSetting::Form::AsIs, "The title, shown in lists of savers"},
    {"--author", "Author", PlainSetting::Form::AsIs, "The author, shown by the dialog"},
    {"--caption", "Text", PlainSetting::Form::AsIs, "TEXT along the bottom of every picture"},
    {"--caption-size", "TextFont.Size", PlainSetting::Form::AsIs,
     "PT: the caption's size in points (default: a thirtieth of the screen height)"},
    {"--caption-colour,--caption-color", "TextFont.Color", PlainSetting::Form::AsIs,
     "COLOUR of the caption (default white): #RRGGBB, a CSS name, clWhite"},
    {"--interval", "Interval", PlainSetting::Form::Seconds,
     "SECONDS each picture stands, e.g. 2.5 (default 5)"},
    {"--styles", "EffectCommaList", PlainSetting::Form::Styles,
     "LIST of transitions: names, families, patterns, numbers, ranges, e.g. "
     "fade,wipe-*,5-9 (tolvex-render --list-styles shows them)"},
    {"--background", "Background", PlainSetting::Form::AsIs,
     "COLOUR around the pictures and under transparent parts (default black)"},
};

}  // namespace

void AddPlainOptions(CLI::App& build, std::vector<PlainSetting>& plain) {
    for (const PlainOption& option : kOptions) {
        const std::string names = option.Name;
        // Either spelling is recorded under the first: --caption-color is stored as
        // --caption-colour. Without a comma, find gives npos and the whole name is kept.
        const std::string shown = names.substr(0, names.find(','));
        build.add_option_function<std::string>(
            names,
            [&plain, option, shown](const std::string& value) {
                plain.push_back({shown, option.Path, value, option.From});
            },
            option.Help);
    }
    build.add_flag_callback(
        "--shuffle",
        [&plain] {
            plain.push_back({"--shuffle", "lRandomPic", "True"});
        },
        "Show the pictures in a shuffled order");
}

void UseScreenSize(PictureOptions& options) {
    const auto size = CurrentDisplaySize();
    // Thrown before either limit is touched, so a failure leaves the options as they were.
    if (!size) throw Exception("--max-size screen: no display to measure; give WIDTHxHEIGHT");
    // Both limits are set together, as Prepare looks at MaxWidth alone to tell whether there is a
    // limit.
    options.MaxWidth = size->first;
    options.MaxHeight = size->second;
}
