#pragma once
#include <compare>
#include <string>
#include <string_view>

// A font file and the face in it that a font name resolves to.
struct TFontFile {
    std::string Path;
    int Index = 0;  // face (and named instance) within the file, as FreeType numbers them
    friend auto operator<=>(const TFontFile&, const TFontFile&) = default;
};

// DejaVu Sans, from fonts-dejavu-core: what every lookup falls back to.
TFontFile FallbackFontFile();

// fontconfig's best match for a family name; the fallback when it has none. Not thread-safe:
// callers hold the faces' lock.
TFontFile MatchFontFile(std::string_view family);

// The family name of that best match ("DejaVu Sans" when there is none), for toolkits that
// take a family rather than a file. Not thread-safe either.
std::string MatchFontFamily(std::string_view family);
