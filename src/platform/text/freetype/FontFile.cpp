#include "platform/text/freetype/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// A configuration of our own, released at exit, rather than the program-wide one, which only
// FcFini releases and which other users of fontconfig in the process may still hold.
FcConfig* OwnConfig() {
    static const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    return config.get();
}

// fontconfig's best match for a family name, scalable faces only; null when it has none.
PatternPtr BestMatch(std::string_view family) {
    FcConfig* const config = OwnConfig();
    if (!config) return nullptr;
    // Built by hand rather than parsed, so that '-' or ':' in a name stay part of it.
    const PatternPtr pattern(FcPatternCreate());
    const std::string name(family);
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(name.c_str())) ||
        !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue) ||
        !FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(config, pattern.get(), &result));
}

}  // namespace

TFontFile FallbackFontFile() { return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}; }

TFontFile MatchFontFile(std::string_view family) {
    const PatternPtr match = BestMatch(family);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return FallbackFontFile();
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return {reinterpret_cast<const char*>(file), index};
}

std::string MatchFontFamily(std::string_view family) {
    const PatternPtr match = BestMatch(family);
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch || !name)
        return "DejaVu Sans";
    return reinterpret_cast<const char*>(name);
}
