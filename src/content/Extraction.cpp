#include "content/Extraction.h"

#include <algorithm>
#include <map>
#include <vector>

#include "content/ItemBounds.h"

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

namespace {

// The items written so far, held to the content block; a name's file is written again only
// for other bytes than those it holds.
class TWrittenItems {
  public:
    TWrittenItems(TContentFile& file, std::int64_t blockSize) : file_(file), bounds_(blockSize) {}

    // Whether `name` holds the bytes at `offset` already; `size` as the list gives it, if it
    // does, since a missing one is an error only once the file is made.
    template <class Size>
    bool Holds(const std::string& name, std::int64_t offset, Size size) const {
        const auto it = written_.find(name);
        if (it == written_.end() || it->second.first != offset) return false;
        try {
            return it->second.second == size();
        } catch (const EListError&) {
            return false;
        }
    }

    // Copies the item from the stream's position into `out`. Bytes past the end of the file
    // fail in the copy, with its own error.
    void Copy(const std::string& name, TFileWriter& out, std::int64_t offset, std::int64_t size,
              const std::string& what) {
        if (offset >= 0 && size <= file_.Size() - offset) bounds_.Take(offset, size, what);
        CopyBytes(file_.Stream(), out, size);
        written_[name] = {offset, size};
    }

  private:
    TContentFile& file_;
    TItemBounds bounds_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> written_;
};

}  // namespace

std::unique_ptr<TImage> ExtractContentItems(TContentFile& file, const TSSFileLocations& settings,
                                            TPrivateDirectory& dir, std::int64_t blockSize) {
    TStream& stream = file.Stream();
    TWrittenItems written(file, blockSize);
    for (std::int32_t i = 0; i < settings.SndCount(); ++i) {
        const std::int64_t offset = settings.GetSndOffset(i);
        stream.Seek(offset);
        const std::optional<std::string> name = ExtractionName(settings.GetSndFileName(i));
        if (!name || written.Holds(*name, offset, [&] { return settings.GetSndSize(i); })) continue;
        TFileWriter out = dir.Create(*name);
        written.Copy(*name, out, offset, settings.GetSndSize(i), "sound " + std::to_string(i + 1));
    }

    std::unique_ptr<TImage> logo;
    if (!settings.LogoFileName.empty()) logo = file.ReadImageAt(settings.LogoFilePosition);

    for (std::int32_t i = 0; i < settings.FlashCount(); ++i) {
        const std::int64_t offset = settings.GetFlashOffset(i);
        stream.Seek(offset);
        std::optional<std::string> name;
        std::optional<TFileWriter> out;
        try {
            name = ExtractionName(settings.GetFlashFileName(i));
            if (name && !written.Holds(*name, offset, [&] { return settings.GetFlashSize(i); }))
                out.emplace(dir.Create(*name));
        } catch (const Exception&) {
            // Flash files are optional: one that cannot be made is left out.
        }
        if (out)
            written.Copy(*name, *out, offset, settings.GetFlashSize(i),
                         "flash item " + std::to_string(i + 1));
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
