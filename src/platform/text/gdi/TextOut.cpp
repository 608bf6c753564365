#include "platform/text/TextOut.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/system/Errors.h"
#include "platform/system/win32/WinText.h"
#include "platform/text/TextCoverage.h"
#include "platform/text/gdi/GdiObjects.h"
#include "platform/text/gdi/LogFont.h"

namespace {

// UTF-16 units measured or drawn in one call: long lines are walked piece by piece, so that
// their widths add up past what one call reports and only the pieces near the area are drawn.
constexpr std::size_t kPiece = 1024;

// One memory DC with the font last asked for selected into it; GDI calls on it are taken in
// turn.
class TTextDc {
  public:
    TTextDc() : dc_(::CreateCompatibleDC(nullptr)) {
        if (!dc_) throw Exception("No device context for text: " + ErrorText());
    }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    HDC Dc() const { return dc_.get(); }
    int Height() const { return height_; }
    // How far a glyph's ink can lie left or right of its place on the line.
    int Reach() const { return reach_; }

    // Selects the font for `font`, made anew only when it differs from the last one.
    void Use(const TFont& font) {
        TFont key = font;
        key.Color = 0;  // colour is ours to blend, not the font's
        if (key == font_) return;
        selection_.reset();
        handle_.reset();
        font_.reset();
        LOGFONTW lf = LogFontOf(font);
        handle_.reset(::CreateFontIndirectW(&lf));
        if (!handle_) {
            lf.lfFaceName[0] = L'\0';  // the font mapper's own choice
            handle_.reset(::CreateFontIndirectW(&lf));
        }
        if (!handle_) throw Exception("No usable font for \"" + font.Name + "\"");
        selection_.emplace(Dc(), handle_.get());
        TEXTMETRICW metrics{};
        if (!::GetTextMetricsW(Dc(), &metrics)) {
            selection_.reset();
            handle_.reset();
            throw Exception("No metrics for font \"" + font.Name + "\": " + ErrorText());
        }
        height_ = metrics.tmHeight;
        reach_ = 2 * metrics.tmHeight + metrics.tmMaxCharWidth + metrics.tmOverhang;
        font_ = key;
    }

  private:
    std::mutex mutex_;
    // Declared so that the font is put out of the DC before it goes, and the DC last.
    TMemoryDc dc_;
    TGdiFont handle_;
    std::optional<TSelection> selection_;
    std::optional<TFont> font_;
    int height_ = 0;
    int reach_ = 0;
};

TTextDc& TheTextDc() {
    static TTextDc dc;
    return dc;
}

// Calls f(piece, pen, width) for each piece of `text`, pen being its offset from the start of
// the line; returns the advance width of the whole line.
template <typename F>
std::int64_t ForEachPiece(HDC dc, std::wstring_view text, F&& f) {
    std::int64_t pen = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(kPiece, text.size() - at);
        if (at + n < text.size() && IS_HIGH_SURROGATE(text[at + n - 1])) --n;
        const std::wstring_view piece = text.substr(at, n);
        SIZE size{};
        if (!::GetTextExtentPoint32W(dc, piece.data(), static_cast<int>(n), &size)) size.cx = 0;
        f(piece, pen, size.cx);
        pen += std::max<LONG>(size.cx, 0);
        at += n;
    }
    return pen;
}

// Renders white on black into a 24-bit picture of `area` and returns its grey as coverage.
std::vector<std::uint8_t> Coverage(TTextDc& text, const TRect& area, int x, int y,
                                   std::wstring_view wide) {
    const int width = area.Width();
    const int height = area.Height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const TGdiBitmap picture(
        ::CreateDIBSection(text.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture || !bits) throw Exception("No bitmap for text: " + ErrorText());
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::memset(bits, 0, stride * height);
    {
        const TSelection selected(text.Dc(), picture.get());
        ::SetTextColor(text.Dc(), RGB(255, 255, 255));
        ::SetBkMode(text.Dc(), TRANSPARENT);
        ::SetTextAlign(text.Dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const std::int64_t reach = text.Reach();
        ForEachPiece(text.Dc(), wide, [&](std::wstring_view piece, std::int64_t pen, LONG cx) {
            const std::int64_t left = std::int64_t{x} + pen;
            if (left + cx + reach <= area.Left || left - reach >= area.Right) return;
            ::TextOutW(text.Dc(), static_cast<int>(left - area.Left), y - area.Top, piece.data(),
                       static_cast<int>(piece.size()));
        });
        ::GdiFlush();
    }
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = static_cast<const std::uint8_t*>(bits) + row * stride;
        std::uint8_t* out = mask.data() + static_cast<std::size_t>(row) * width;
        for (int c = 0; c < width; ++c, in += 3) out[c] = std::max({in[0], in[1], in[2]});
    }
    return mask;
}

}  // namespace

TSize TextExtent(const TFont& font, std::string_view text) {
    TTextDc& dc = TheTextDc();
    const auto lock = dc.Lock();
    dc.Use(font);
    const std::int64_t width = ForEachPiece(dc.Dc(), Wide(text), [](auto&&...) {});
    return {static_cast<int>(std::min<std::int64_t>(width, INT_MAX)), dc.Height()};
}

void TextOut(TCanvas& canvas, int x, int y, std::string_view text) {
    if (text.empty()) return;
    const std::wstring wide = Wide(text);
    TTextDc& dc = TheTextDc();
    const auto lock = dc.Lock();
    dc.Use(canvas.Font);
    const std::int64_t lineRight = std::int64_t{x} + ForEachPiece(dc.Dc(), wide, [](auto&&...) {});
    const std::int64_t lineBottom = std::int64_t{y} + dc.Height();
    // Only the part of the line's box that can be drawn is rendered.
    const TRect area = TextArea(canvas, x, y, lineRight, lineBottom);
    if (area.IsEmpty()) return;
    BlendCoverage(canvas, area, Coverage(dc, area, x, y, wide));
}
