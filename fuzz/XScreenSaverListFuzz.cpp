// The ~/.xscreensaver list editor on any settings text, with the saver's title and path taken
// from the input too (TITLE \0 PATH \0 SETTINGS), so that the escaping is tried with them.
// Aborts when register does not list the saver exactly once, at the end, with every other
// entry kept, or when unregister does not give back the bytes there were before.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "XScreenSaverList.h"
#include "platform/system/Errors.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string title = "Summer", path = "/home/u/My Savers/beach saver";
    if (const std::size_t a = in.find('\0'); a != std::string_view::npos) {
        title = in.substr(0, a);
        in.remove_prefix(a + 1);
        if (const std::size_t b = in.find('\0'); b != std::string_view::npos) {
            path = "/" + std::string(in.substr(0, b));
            in.remove_prefix(b + 1);
        }
    }
    const std::string settings(in);
    std::string entry;
    try {
        entry = ListEntry("Tolvex: " + title, path);
    } catch (const Exception&) {
        return 0;  // a path no entry can carry is refused
    }
    const ProgramTest ours = [&](const std::string& program) { return program == path; };
    const ProgramTest any = [](const std::string&) { return true; };
    const std::size_t entries = ProgramCount(settings, any);
    const std::size_t listed = ProgramCount(settings, ours);
    if (listed > 0) {
        const std::string removed = WithoutProgram(settings, ours);
        Require(ProgramCount(removed, ours) == 0);
        Require(ProgramCount(removed, any) == entries - listed);
        return 0;
    }
    const bool hadList = ProgramsValue(settings).has_value();
    const std::string added = WithEntry(settings, entry, "\t\\\n  maze -root \\n\\\n\n");
    Require(ProgramCount(added, ours) == 1);
    const std::size_t now = ProgramCount(added, any);
    Require(now == (hadList ? entries : 1) + 1);
    Require(ProgramPlace(added, ours) == now);
    const std::string removed = WithoutProgram(added, ours);
    Require(ProgramCount(removed, ours) == 0);
    if (hadList) Require(removed == settings);
    return 0;
}
