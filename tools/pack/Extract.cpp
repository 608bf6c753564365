#include "Extract.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "SettingsJson.h"
#include "content/ComponentFormat.h"
#include "content/ContentFile.h"
#include "content/Extraction.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kCopyPiece = 1 << 20;

class TExtractor {
  public:
    TExtractor(const std::string& path, const fs::path& dir) : file_(path), dir_(dir) {}

    TSSFileLocations ReadSettings() {
        const auto trailer = file_.ReadTrailer();
        if (!trailer) throw EReadError("no content trailer (the file is shorter than 40 bytes)");
        TSSFileLocations settings;
        file_.LoadSettings(settings, trailer->SettingsOffset);
        return settings;
    }

    // The picture or logo at `offset` as `stem`.jpg or `stem`.bmp, as it was stored.
    void WriteImage(std::int64_t offset, const std::string& stem) {
        const auto image = file_.ReadImageAt(offset);
        const TGraphic* graphic = image->Picture.Graphic();
        if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(graphic))
            return WriteFile(Claim(stem + ".jpg"), jpeg->Data());
        if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic))
            return WriteFile(Claim(stem + ".bmp"),
                             StoredBitmap(offset).value_or(EncodeBmp(*bitmap)));
        throw EReadError(stem + ": holds no JPEG or bitmap picture");
    }

    // A sound or flash item under its stored name, made safe.
    void WriteItem(std::int64_t offset, std::int64_t size, const std::string& storedName,
                   const std::string& fallback) {
        if (offset < 0 || size < 0 || offset > file_.Size() || size > file_.Size() - offset)
            throw EReadError(fallback + ": lies outside the file");
        std::ofstream out = Open(Claim(SafeName(storedName).value_or(fallback)));
        TStream& in = file_.Stream();
        in.Seek(offset);
        for (std::int64_t left = size; left > 0;) {
            const std::string piece = in.ReadBytes(std::min(left, kCopyPiece));
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            left -= static_cast<std::int64_t>(piece.size());
        }
        if (!out) throw Exception("cannot write " + storedName);
    }

    void WriteText(const std::string& name, const std::string& text) {
        WriteFile(Claim(name), text);
    }

  private:
    // The bitmap file inside an image stream that the reader has taken, byte for byte: the
    // decoded bitmap would be written back in a layout of its own. The picture data follows
    // the few small properties of the image.
    std::optional<std::string> StoredBitmap(std::int64_t offset) {
        static constexpr std::string_view kMark = "\x0CPicture.Data\x0A";
        static constexpr std::string_view kClass = "\x07TBitmap";
        TStream& in = file_.Stream();
        in.Seek(offset);
        const std::string head = in.ReadBytes(std::min<std::int64_t>(4096, file_.Size() - offset));
        const std::size_t mark = head.find(kMark);
        const std::size_t at = mark + kMark.size() + 4;
        if (mark == std::string::npos || head.compare(at, kClass.size(), kClass) != 0)
            return std::nullopt;
        in.Seek(offset + static_cast<std::int64_t>(at + kClass.size()));
        const std::int64_t length = ReadIntLE(in, 4);
        if (length < 0 || length > file_.Size() - in.Position()) return std::nullopt;
        return in.ReadBytes(length);
    }

    // The last part of a stored name, without bytes a file name should not hold.
    static std::optional<std::string> SafeName(const std::string& storedName) {
        std::optional<std::string> name = ExtractionName(storedName);
        if (!name) return name;
        for (char& c : *name)
            if (static_cast<unsigned char>(c) < 32 || c == 0x7F) c = '_';
        return name;
    }

    // A name not yet used in this extraction; a second item of the same name gets a number.
    fs::path Claim(const std::string& name) {
        std::string claimed = name;
        for (int n = 2; used_.count(claimed); ++n) claimed = std::to_string(n) + "-" + name;
        used_.insert(claimed);
        return dir_ / claimed;
    }

    static std::ofstream Open(const fs::path& path) {
        // A link left in the folder must not send the bytes elsewhere.
        std::error_code ignored;
        if (fs::is_symlink(path, ignored)) fs::remove(path, ignored);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) throw Exception("cannot write " + path.string());
        return out;
    }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out = Open(path);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw Exception("cannot write " + path.string());
    }

    TContentFile file_;
    fs::path dir_;
    std::set<std::string> used_;
};

std::string Numbered(std::int32_t index, std::int32_t count) {
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    std::string number = std::to_string(index + 1);
    return std::string(width - number.size(), '0') + number;
}

}  // namespace

void ExtractSaverFile(const std::string& path, const std::string& dir) {
    TExtractor extractor(path, dir);
    TSSFileLocations settings;
    try {
        settings = extractor.ReadSettings();
    } catch (const Exception& e) {
        throw Exception(path + ": " + e.what());
    }
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir)) throw Exception(dir + ": cannot make the folder");

    try {
        // settings.json first, so that no item can take its name.
        extractor.WriteText("settings.json", PropertiesJson(settings.Ref()).dump(2) + "\n");
        for (std::int32_t i = 0; i < settings.PicCount(); ++i)
            extractor.WriteImage(settings.GetPicOffset(i), Numbered(i, settings.PicCount()));
        if (!settings.LogoFileName.empty()) extractor.WriteImage(settings.LogoFilePosition, "logo");
        // The name and size lists may be shorter than the offsets: a missing name gets a
        // number, a missing size leaves nothing to copy.
        const auto items = [&](const std::string& kind, std::int32_t count, auto offset, auto size,
                               const TStringList& names, auto name) {
            for (std::int32_t i = 0; i < count; ++i) {
                const std::string fallback = kind + "-" + std::to_string(i + 1);
                std::int32_t bytes = 0;
                try {
                    bytes = size(i);
                } catch (const EListError&) {
                    throw EReadError(fallback + ": no size recorded");
                }
                const bool named = i < static_cast<std::int32_t>(names.size());
                extractor.WriteItem(offset(i), bytes, named ? name(i) : "", fallback);
            }
        };
        const TSSFileLocations& s = settings;
        items(
            "sound", s.SndCount(), [&](int i) { return s.GetSndOffset(i); },
            [&](int i) { return s.GetSndSize(i); }, s.SndFileNamesCommaList,
            [&](int i) { return s.GetSndFileName(i); });
        items(
            "flash", s.FlashCount(), [&](int i) { return s.GetFlashOffset(i); },
            [&](int i) { return s.GetFlashSize(i); }, s.FlashFileNamesCommaList,
            [&](int i) { return s.GetFlashFileName(i); });
    } catch (const Exception& e) {
        throw Exception(path + ": " + e.what());
    }
}
