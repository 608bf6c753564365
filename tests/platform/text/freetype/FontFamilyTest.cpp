/*
 * Compares the family MatchFontFamily picks with the answer of the fc-match command, for installed
 * names, an unknown one and a generic one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/text/freetype/FontFile.h"

namespace {

// What fontconfig's own command picks for the name, as a second opinion.
std::string FcMatchFamily(const std::string& name) {
    // The format prints the first family name with no newline, so the output compares untrimmed.
    // The name goes between single quotes as it is, so it must hold none.
    const std::string command = "fc-match -f '%{family[0]}' '" + name + ":scalable=true'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string family;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) family += buffer;
    return family;
}

}  // namespace

TEST(FontFamily, IsTheFamilyOfTheBestMatch) {
    for (const char* name : {"DejaVu Sans Mono", "DejaVu Serif", "MS Sans Serif", "sans-serif"}) {
        const std::string expected = FcMatchFamily(name);
        ASSERT_FALSE(expected.empty()) << "fc-match gave nothing for " << name;
        EXPECT_EQ(MatchFontFamily(name), expected) << name;
    }
}
