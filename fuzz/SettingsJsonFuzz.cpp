// Treats the input as a settings file for `build --settings`: it is parsed within its depth
// limit and applied, and settings it accepts come back the same through the form `inspect`
// prints them in.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SettingsJson.h"
#include "platform/system/Errors.h"

namespace {

bool SkipNone(std::string_view) { return false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TSSFileLocations settings;
    try {
        ApplySettingsJson(settings, ParseSettingsJson(text), SkipNone);
    } catch (const Exception&) {
        return 0;
    }
    const auto printed = PropertiesJson(settings.Ref());
    TSSFileLocations again;
    ApplySettingsJson(again, ParseSettingsJson(printed.dump()), SkipNone);
    if (PropertiesJson(again.Ref()) != printed) std::abort();
    return 0;
}
