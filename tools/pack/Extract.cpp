/*
 * Takes a saver file apart into a folder: settings.json, the pictures, the logo, the sounds and
 * the Flash items. It works in two passes. TExtractPlan first reads the settings and each image,
 * gives every output a name and checks its extent, without writing anything. Then WriteOutput goes
 * back to the recorded offsets and copies the data out, and the folder is committed once all files
 * are written. Entries that share the same stored data become one file, and the listing names
 * them.
 */
#include "Extract.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ItemNames.h"
#include "OutputFolder.h"
#include "SettingsJson.h"
#include "content/ComponentFormat.h"
#include "content/ContentFile.h"
#include "content/ItemBounds.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"

namespace {

// Sounds and Flash items are copied in pieces of 1,048,576 bytes, so a large one is never held in
// memory whole.
constexpr std::int64_t kCopyPiece = 1 << 20;

// One file to write and the entries of the saver file it stands for.
struct Output {
    // Text is written from memory, Image is read again through the image reader, and Bytes is
    // copied as it stands.
    enum class Source { Text, Image, Bytes };
    std::string Folder, Name;
    Source From = Source::Text;
    // For an image, Size is the extent of the whole stream, including the properties around the
    // picture data; WriteOutput uses it as an upper limit.
    std::int64_t Offset = 0, Size = 0;
    std::string Text;
    std::string Kind;  // "picture", "sound", "flash item"
    // Counted from 1, for people to read. Empty for settings.json and the logo, which are listed
    // by path alone.
    std::vector<std::int32_t> Entries;

    std::string Path() const { return Folder.empty() ? Name : Folder + "/" + Name; }
};

Output Stored(std::string folder, std::string name, Output::Source from, std::int64_t offset,
              std::int64_t size = 0) {
    Output output;
    output.Folder = std::move(folder);
    output.Name = std::move(name);
    output.From = from;
    output.Offset = offset;
    output.Size = size;
    return output;
}

// Pads to the width of the count, but at least three digits, so that names sort in order: the
// first of 12 is "001", the seventh of 1500 is "0007". The index must be below the count, or the
// width could be too small for the number.
std::string Numbered(std::int32_t index, std::int32_t count) {
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    std::string number = std::to_string(index + 1);
    return std::string(width - number.size(), '0') + number;
}

// Every file extract makes, named and checked before the first is written: together no
// larger than the content block of `blockSize` bytes.
class TExtractPlan {
  public:
    TExtractPlan(TContentFile& file, std::int64_t blockSize) : file_(file), bounds_(blockSize) {}

    // Moves the plan out at the end, so it can be called only once on an object.
    std::vector<Output> Make(const TSSFileLocations& s) {
        // settings.json first, so that no picture can take its name.
        Output settings;
        settings.Name = Claim("", "settings.json");
        settings.Text = PropertiesJson(s.Ref()).dump(2) + "\n";
        outputs_.push_back(std::move(settings));
        std::unordered_map<std::int64_t, std::size_t> pictures;
        for (std::int32_t i = 0; i < s.PicCount(); ++i) {
            const std::int64_t offset = s.GetPicOffset(i);
            // Notes the index the new output is about to get, which is right because AddImage
            // appends exactly one or throws. An index is kept and not a pointer, since the vector
            // moves its elements as it grows.
            const auto [it, added] = pictures.try_emplace(offset, outputs_.size());
            if (!added) {
                outputs_[it->second].Entries.push_back(i + 1);
                continue;
            }
            AddImage("", Numbered(i, s.PicCount()), offset, "picture " + std::to_string(i + 1));
            outputs_.back().Kind = "picture";
            outputs_.back().Entries = {i + 1};
        }
        if (!s.LogoFileName.empty()) AddImage("logo", "logo", s.LogoFilePosition, "the logo");
        AddItems("sounds", "sound", "sound", s.SndCount(), s.SndFileNamesCommaList,
                 [&](std::int32_t i) { return std::pair(s.GetSndOffset(i), s.GetSndSize(i)); });
        AddItems("flash", "flash", "flash item", s.FlashCount(), s.FlashFileNamesCommaList,
                 [&](std::int32_t i) { return std::pair(s.GetFlashOffset(i), s.GetFlashSize(i)); });
        return std::move(outputs_);
    }

    // ".jpg" or ".bmp", as the picture at `offset` was stored.
    static std::string Extension(const TImage& image, const std::string& what) {
        const TGraphic* graphic = image.Picture.Graphic();
        if (dynamic_cast<const TJPEGImage*>(graphic)) return ".jpg";
        if (dynamic_cast<const TBitmap*>(graphic)) return ".bmp";
        throw EReadError(what + ": holds no JPEG or bitmap picture");
    }

  private:
    std::string Claim(const std::string& folder, const std::string& name) {
        // Each folder has its own set of taken names, so equal names in "sounds" and "flash" do
        // not clash.
        return claims_[folder].Claim(name);
    }

    // The stream's extent is where the reader stopped.
    void AddImage(const std::string& folder, const std::string& stem, std::int64_t offset,
                  const std::string& what) {
        const std::string ext = Extension(*file_.ReadImageAt(offset), what);
        // Must follow the reading directly: the stream's position is the only record of where the
        // image ended.
        const std::int64_t size = file_.Stream().Position() - offset;
        bounds_.Take(offset, size, what);
        outputs_.push_back(
            Stored(folder, Claim(folder, stem + ext), Output::Source::Image, offset, size));
    }

    // Sound or flash items. The name and size lists may be shorter than the offsets: a
    // missing name gets a number, a missing size leaves nothing to copy.
    template <class Entry>
    void AddItems(const std::string& folder, const std::string& stem, const std::string& kind,
                  std::int32_t count, const TStringList& names, Entry entry) {
        // Keyed by offset and size together, so two entries that start at the same place but
        // differ in length become two files.
        std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string fallback = stem + "-" + std::to_string(i + 1);
            std::int64_t offset = 0, size = 0;
            try {
                std::tie(offset, size) = entry(i);
            } catch (const EListError&) {
                throw EReadError(fallback + ": no size recorded");
            }
            const std::string stored(i < static_cast<std::int32_t>(names.size()) ? names[i] : "");
            // Compares by subtraction, since offset + size could overflow. The test of the offset
            // comes first and keeps the difference from going negative: in a file of 1000 bytes,
            // offset 900 with size 100 passes and with 101 fails.
            if (offset < 0 || size < 0 || offset > file_.Size() || size > file_.Size() - offset)
                throw EReadError(fallback + ": lies outside the file");
            const auto [it, added] = seen.try_emplace({offset, size}, outputs_.size());
            if (!added) {
                outputs_[it->second].Entries.push_back(i + 1);
                continue;
            }
            bounds_.Take(offset, size, fallback);
            // A name missing from the list arrives here as empty text, with the numbered fallback
            // beside it, such as "sound-2".
            outputs_.push_back(Stored(folder, Claim(folder, VisibleFileName(stored, fallback)),
                                      Output::Source::Bytes, offset, size));
            outputs_.back().Kind = kind;
            outputs_.back().Entries = {i + 1};
        }
    }

    TContentFile& file_;
    TItemBounds bounds_;
    std::vector<Output> outputs_;
    std::map<std::string, TNameClaims> claims_;
};

// The bitmap file inside an image stream that the reader has taken, byte for byte: the
// decoded bitmap would be written back in a layout of its own. The picture data follows the
// few small properties of the image.
std::optional<std::string> StoredBitmap(TContentFile& file, std::int64_t offset) {
    // Both marks start with the length of the text after it, 12 for "Picture.Data" and 7 for
    // "TBitmap".
    static constexpr std::string_view kMark = "\x0CPicture.Data\x0A";
    static constexpr std::string_view kClass = "\x07TBitmap";
    TStream& in = file.Stream();
    in.Seek(offset);
    // Only the first 4096 bytes are searched. When the mark is not among them the result is
    // nullopt, and WriteOutput encodes the decoded bitmap instead.
    const std::string head = in.ReadBytes(std::min<std::int64_t>(4096, file.Size() - offset));
    const std::size_t mark = head.find(kMark);
    // Steps over the mark and the four bytes behind it. With the mark at 60, the class name starts
    // at 78, the bitmap's length at 86 and its data at 90.
    const std::size_t at = mark + kMark.size() + 4;
    if (mark == std::string::npos || head.compare(at, kClass.size(), kClass) != 0)
        return std::nullopt;
    in.Seek(offset + static_cast<std::int64_t>(at + kClass.size()));
    const std::int64_t length = ReadIntLE(in, 4);
    // Checked before the bytes are read, so a wrong length cannot ask for more than the file still
    // holds.
    if (length < 0 || length > file.Size() - in.Position()) return std::nullopt;
    return in.ReadBytes(length);
}

void WriteOutput(TContentFile& file, const Output& output, TNewFile& out) {
    switch (output.From) {
        case Output::Source::Text:
            return out.Write(output.Text);
        case Output::Source::Image: {
            // Read a second time, as the plan keeps offsets and not decoded pictures.
            const auto image = file.ReadImageAt(output.Offset);
            if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(image->Picture.Graphic()))
                return out.Write(jpeg->Data());
            const auto* bitmap = dynamic_cast<const TBitmap*>(image->Picture.Graphic());
            if (!bitmap) throw EReadError(output.Path() + ": holds no JPEG or bitmap picture");
            // StoredBitmap moves the stream, which does no harm here because `image` is already
            // complete.
            const std::optional<std::string> stored = StoredBitmap(file, output.Offset);
            const std::string bytes = stored ? *stored : EncodeBmp(*bitmap);
            // A bitmap of few colours written anew in ours takes up to 24 times its room.
            if (static_cast<std::int64_t>(bytes.size()) > output.Size)
                throw EReadError(output.Path() + ": its bitmap would be written larger than " +
                                 "it is stored");
            return out.Write(bytes);
        }
        case Output::Source::Bytes: {
            TStream& in = file.Stream();
            in.Seek(output.Offset);
            // An item of 2.5 MiB takes three rounds: 1, 1 and 0.5 MiB. An empty one takes none and
            // leaves an empty file.
            for (std::int64_t left = output.Size; left > 0;) {
                const std::string piece = in.ReadBytes(std::min(left, kCopyPiece));
                out.Write(piece);
                left -= static_cast<std::int64_t>(piece.size());
            }
        }
    }
}

// "sounds/theme.ogg", with the entries it stands for when it is more than one.
std::string ListingLine(const Output& output) {
    std::string line = output.Path();
    // A picture used by entries 1 and 3 gives "001.jpg (pictures 1, 3)".
    if (output.Entries.size() > 1) {
        line += " (" + output.Kind + "s";
        for (std::size_t i = 0; i < output.Entries.size(); ++i)
            line += (i ? ", " : " ") + std::to_string(output.Entries[i]);
        line += ")";
    }
    return line;
}

}  // namespace

void ExtractSaverFile(const std::string& path, const std::string& dir, bool force,
                      std::ostream& listing) {
    TContentFile file(path);
    std::vector<Output> outputs;
    try {
        const auto trailer = file.ReadTrailer();
        if (!trailer) throw EReadError("no content trailer (the file is shorter than 40 bytes)");
        // Tested before the plan is made, which takes ContentLength as the limit for all it
        // copies.
        if (trailer->ContentLength <= 0 || file.ContentStart(*trailer) < 0)
            throw EReadError("the trailer does not describe a content block");
        TSSFileLocations settings;
        file.LoadSettings(settings, trailer->SettingsOffset);
        outputs = TExtractPlan(file, trailer->ContentLength).Make(settings);
    } catch (const Exception& e) {
        throw Exception(path + ": " + e.what());
    }

    // Opened only after the whole plan has succeeded, so a damaged saver file is reported before
    // the folder is touched.
    TOutputFolder folder(dir, force);
    std::vector<std::string> paths;
    for (const Output& output : outputs) paths.push_back(output.Path());
    folder.CheckFree(paths);
    for (const Output& output : outputs) {
        TNewFile out = folder.Create(output.Folder, output.Name);
        try {
            WriteOutput(file, output, out);
        } catch (const EReadError& e) {
            // Only reading errors get the saver file's path; a failure to write passes through
            // unchanged, since the saver is not its cause.
            throw Exception(path + ": " + e.what());
        }
    }
    folder.Commit();
    // Listed after the commit, so that no file is announced when extracting fails.
    for (const Output& output : outputs) listing << ListingLine(output) << "\n";
}
