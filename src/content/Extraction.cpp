#include "content/Extraction.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t kCopyPiece = 61440;

}  // namespace

std::optional<std::string> ExtractionName(std::string_view storedName) {
    const std::size_t cut = storedName.find_last_of("\\/:");
    const std::string_view last =
        cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    return std::string(last);
}

void CopyBytes(TStream& stream, TFileWriter& out, std::int64_t count) {
    if (count < 0) throw EStreamReadError();
    std::vector<char> piece(static_cast<std::size_t>(std::min(count, kCopyPiece)));
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min(count, kCopyPiece));
        stream.ReadBuffer(piece.data(), n);
        out.Write(piece.data(), n);
        count -= static_cast<std::int64_t>(n);
    }
}

std::unique_ptr<TImage> ExtractContentItems(TContentFile& file, const TSSFileLocations& settings,
                                            TPrivateDirectory& dir) {
    TStream& stream = file.Stream();
    for (std::int32_t i = 0; i < settings.SndCount(); ++i) {
        stream.Seek(settings.GetSndOffset(i));
        const std::optional<std::string> name = ExtractionName(settings.GetSndFileName(i));
        if (!name) continue;
        TFileWriter out = dir.Create(*name);
        CopyBytes(stream, out, settings.GetSndSize(i));
    }

    std::unique_ptr<TImage> logo;
    if (!settings.LogoFileName.empty()) logo = file.ReadImageAt(settings.LogoFilePosition);

    for (std::int32_t i = 0; i < settings.FlashCount(); ++i) {
        stream.Seek(settings.GetFlashOffset(i));
        std::optional<TFileWriter> out;
        try {
            if (const auto name = ExtractionName(settings.GetFlashFileName(i)))
                out.emplace(dir.Create(*name));
        } catch (const Exception&) {
            // Flash files are optional: one that cannot be made is left out.
        }
        if (out) CopyBytes(stream, *out, settings.GetFlashSize(i));
    }
    return logo;
}

void RemoveExtractedSounds(const TSSFileLocations& settings, TPrivateDirectory& dir) {
    for (std::int32_t i = 0; i < settings.SndCount(); ++i) {
        try {
            if (const auto name = ExtractionName(settings.GetSndFileName(i))) dir.Remove(*name);
        } catch (const Exception&) {
            // A name the list lacks was never extracted.
        }
    }
}
