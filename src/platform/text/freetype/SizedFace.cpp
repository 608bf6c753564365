#include "platform/text/freetype/SizedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/text/TextOut.h"
#include "platform/text/freetype/FontFile.h"

namespace {

// Bounds of the caches: faces are reopened and glyphs redrawn after a clear, so these only
// trade speed for memory.
constexpr std::size_t kMaxFaces = 8;
constexpr std::size_t kMaxFileNames = 64;
constexpr std::size_t kMaxGlyphBytes = std::size_t{4} << 20;  // per face
constexpr std::size_t kMaxAdvances = 1 << 16;                 // per face
// A glyph bitmap larger than this on either side is not drawn: no sane face at
// kMaxTextPixels comes near it.
constexpr int kMaxGlyphSide = 4 * kMaxTextPixels;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// The size a font asks for: negative heights are the em height, positive ones the line
// height (ascent plus descent). A zero height takes the default font's.
struct PixelSize {
    int Pixels;
    bool Line;
    friend auto operator<=>(const PixelSize&, const PixelSize&) = default;
};

PixelSize PixelSizeOf(const TFont& font) {
    const std::int64_t height = font.Height == 0 ? TFont{}.Height : font.Height;
    const std::int64_t pixels =
        std::clamp<std::int64_t>(height < 0 ? -height : height, 1, kMaxTextPixels);
    return {static_cast<int>(pixels), height > 0};
}

struct FaceKey {
    TFontFile File;
    PixelSize Size;
    friend auto operator<=>(const FaceKey&, const FaceKey&) = default;
};

struct Faces {
    std::mutex Mutex;
    LibraryPtr Library;  // declared first: it outlives the faces
    std::map<std::string, TFontFile, std::less<>> Files;
    std::map<FaceKey, std::unique_ptr<TSizedFace>> Opened;
};

Faces& TheFaces() {
    static Faces faces;
    return faces;
}

FacePtr OpenFace(FT_Library library, const TFontFile& file, PixelSize size) {
    FT_Face raw = nullptr;
    if (FT_New_Face(library, file.Path.c_str(), file.Index, &raw) != 0) return nullptr;
    FacePtr face(raw);
    FT_Size_RequestRec request{};
    request.type = size.Line ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = FT_Long{size.Pixels} * 64;
    if (FT_Request_Size(face.get(), &request) != 0) return nullptr;  // e.g. a bitmap-only face
    return face;
}

// Whole pixels of a non-negative 26.6 value, rounded up or to nearest.
int CeilPixels(FT_Pos value) { return static_cast<int>((std::max<FT_Pos>(value, 0) + 63) / 64); }
int RoundPixels(FT_Pos value) { return static_cast<int>((std::max<FT_Pos>(value, 0) + 32) / 64); }

// Copies the rendered bitmap of `slot` as one coverage byte per pixel.
void TakeCoverage(const FT_GlyphSlot slot, TGlyph& glyph) {
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if ((!grey && !mono) || width <= 0 || rows <= 0 || width > kMaxGlyphSide ||
        rows > kMaxGlyphSide)
        return;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Width = width;
    glyph.Rows = rows;
    glyph.Coverage.resize(static_cast<std::size_t>(width) * rows);
    const int maxGrey = grey ? bitmap.num_grays - 1 : 1;
    for (int r = 0; r < rows; ++r) {
        // A negative pitch stores the rows bottom up.
        const unsigned char* in =
            bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.pitch < 0 ? rows - 1 - r : r) *
                                std::abs(bitmap.pitch);
        std::uint8_t* out = glyph.Coverage.data() + static_cast<std::size_t>(r) * width;
        for (int c = 0; c < width; ++c) {
            const int value = mono ? (in[c >> 3] >> (7 - (c & 7))) & 1 : in[c];
            out[c] = static_cast<std::uint8_t>(std::min(value, maxGrey) * 255 / maxGrey);
        }
    }
}

// Loads the glyph of `cp` into the face's slot, or the missing-glyph box (index 0) where the
// face lacks it or cannot load it.
bool LoadGlyph(FT_Face face, char32_t cp, FT_Int32 flags) {
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    return FT_Load_Glyph(face, index, flags) == 0 ||
           (index != 0 && FT_Load_Glyph(face, 0, flags) == 0);
}

}  // namespace

struct TSizedFace::Impl {
    FacePtr Face;
    std::unordered_map<char32_t, int> Advances;
    std::unordered_map<char32_t, TGlyph> Glyphs;
    std::size_t GlyphBytes = 0;
};

TSizedFace::TSizedFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    const FT_Face face = impl_->Face.get();
    const FT_Size_Metrics& metrics = face->size->metrics;
    ascent_ = CeilPixels(metrics.ascender);
    descent_ = CeilPixels(-metrics.descender);
    // The face's box holds every outline; hinting moves ink by a pixel or so. A face whose box
    // is missing or wrong still gets two line heights.
    const FT_Pos widest = std::max(std::abs(face->bbox.xMin), std::abs(face->bbox.xMax));
    const int boxReach = FT_IS_SCALABLE(face) ? CeilPixels(FT_MulFix(widest, metrics.x_scale)) : 0;
    reach_ = std::max(boxReach + 2, 2 * (ascent_ + descent_));
}

TSizedFace::~TSizedFace() = default;

int TSizedFace::Advance(char32_t cp) {
    if (const auto found = impl_->Advances.find(cp); found != impl_->Advances.end())
        return found->second;
    if (impl_->Advances.size() >= kMaxAdvances) impl_->Advances.clear();
    const FT_Face face = impl_->Face.get();
    const int advance =
        LoadGlyph(face, cp, FT_LOAD_DEFAULT) ? RoundPixels(face->glyph->advance.x) : 0;
    return impl_->Advances.emplace(cp, advance).first->second;
}

const TGlyph& TSizedFace::Glyph(char32_t cp) {
    if (const auto found = impl_->Glyphs.find(cp); found != impl_->Glyphs.end())
        return found->second;
    if (impl_->GlyphBytes > kMaxGlyphBytes) {
        impl_->Glyphs.clear();
        impl_->GlyphBytes = 0;
    }
    TGlyph glyph;
    const FT_Face face = impl_->Face.get();
    if (LoadGlyph(face, cp, FT_LOAD_RENDER)) TakeCoverage(face->glyph, glyph);
    impl_->GlyphBytes += sizeof(TGlyph) + glyph.Coverage.size();
    return impl_->Glyphs.emplace(cp, std::move(glyph)).first->second;
}

std::unique_lock<std::mutex> LockFaces() { return std::unique_lock(TheFaces().Mutex); }

TSizedFace& SizedFace(const TFont& font) {
    Faces& faces = TheFaces();
    if (!faces.Library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType did not start");
        faces.Library.reset(library);
    }
    auto file = faces.Files.find(font.Name);
    if (file == faces.Files.end()) {
        if (faces.Files.size() >= kMaxFileNames) faces.Files.clear();
        file = faces.Files.emplace(font.Name, MatchFontFile(font.Name)).first;
    }
    const FaceKey key{file->second, PixelSizeOf(font)};
    if (const auto found = faces.Opened.find(key); found != faces.Opened.end())
        return *found->second;

    if (faces.Opened.size() >= kMaxFaces) faces.Opened.clear();
    auto impl = std::make_unique<TSizedFace::Impl>();
    impl->Face = OpenFace(faces.Library.get(), key.File, key.Size);
    if (!impl->Face) impl->Face = OpenFace(faces.Library.get(), FallbackFontFile(), key.Size);
    if (!impl->Face)
        throw std::runtime_error("No usable font for \"" + font.Name + "\", not even " +
                                 FallbackFontFile().Path);
    auto face = std::make_unique<TSizedFace>(std::move(impl));
    return *faces.Opened.emplace(key, std::move(face)).first->second;
}
