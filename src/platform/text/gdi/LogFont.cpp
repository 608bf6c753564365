#include "platform/text/gdi/LogFont.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/system/win32/WinText.h"
#include "platform/text/TextOut.h"

namespace {

constexpr BYTE kPitches[] = {
    DEFAULT_PITCH,   // fpDefault
    VARIABLE_PITCH,  // fpVariable
    FIXED_PITCH,     // fpFixed
};

bool Has(const TFont& font, TFontStyle style) { return font.Style >> style & 1; }

}  // namespace

LOGFONTW LogFontOf(const TFont& font) {
    LOGFONTW lf{};
    const std::int64_t height = font.Height == 0 ? TFont{}.Height : font.Height;
    const std::int64_t pixels =
        std::clamp<std::int64_t>(height < 0 ? -height : height, 1, kMaxTextPixels);
    lf.lfHeight = static_cast<LONG>(height < 0 ? -pixels : pixels);
    lf.lfWeight = Has(font, fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Has(font, fsItalic);
    lf.lfUnderline = Has(font, fsUnderline);
    lf.lfStrikeOut = Has(font, fsStrikeOut);
    lf.lfCharSet = font.Charset;
    // TrueType first: the bitmap faces some names stand for neither scale nor smooth.
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Grey coverage, never ClearType's coloured edges.
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = static_cast<std::size_t>(font.Pitch) < std::size(kPitches)
                              ? kPitches[font.Pitch]
                              : DEFAULT_PITCH;
    // The name up to a NUL, cut to the record's field without splitting a surrogate pair.
    std::wstring name = Wide(font.Name);
    name.resize(std::min(name.find(L'\0'), std::size_t{LF_FACESIZE - 1}));
    if (!name.empty() && IS_HIGH_SURROGATE(name.back())) name.pop_back();
    name.copy(lf.lfFaceName, name.size());
    return lf;
}
