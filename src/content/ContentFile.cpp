/*
 * Reads a saver file from its end: the trailer gives the content length and the settings offset,
 * and from these the settings, pictures and other components are reached by absolute offset. The
 * methods share one file position, so each read seeks first. ReadTrailer only parses;
 * RequireTrailer also checks that the numbers fit the file, while ReadSettings and
 * ReadFirstPicture go without that check and rely on SeekTo to refuse offsets outside it.
 */
#include "content/ContentFile.h"

#include "content/ComponentReader.h"
#include "platform/system/TextCodecs.h"

namespace {

template <class T>
std::unique_ptr<T> Expect(std::unique_ptr<TStoredObject> object) {
    // Ownership moves only once the cast has succeeded; on a mismatch the original pointer still
    // frees the object as the exception leaves.
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    throw EReadError("Expected a " + std::string(T().ClassName()) + " stream, found " +
                     std::string(object->ClassName()));
}

}  // namespace

std::int32_t ParseTrailerField(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    while (!field.empty() && static_cast<unsigned char>(field.front()) <= 32)
        field.remove_prefix(1);
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= 32) field.remove_suffix(1);
    // The second argument is the search start, 0 or 1, so one leading sign is skipped: "-12"
    // passes, while "12 34" gives 0 for its inner blank.
    const bool digitsOnly =
        field.find_first_not_of("0123456789", field.starts_with('-') || field.starts_with('+')) ==
        std::string_view::npos;
    return digitsOnly ? StrToIntLenient(field) : 0;
}

TContentFile::TContentFile(const std::string& path) : path_(path), file_(path) {}

void TContentFile::SeekTo(std::int64_t offset) {
    // An offset equal to the size is refused as well, since no byte could be read there.
    if (offset < 0 || offset >= file_.Size()) throw EStreamReadError();
    file_.Seek(offset);
}

std::optional<TContentTrailer> TContentFile::ReadTrailer() {
    if (file_.Size() < kTrailerSize) return std::nullopt;
    file_.Seek(file_.Size() - kTrailerSize);
    std::string fields(2 * kTrailerFieldSize, '\0');
    try {
        if (file_.Read(fields.data(), fields.size()) != fields.size()) return std::nullopt;
    } catch (const EStreamReadError&) {
        return std::nullopt;
    }
    const std::string_view view = fields;
    return TContentTrailer{ParseTrailerField(view.substr(0, kTrailerFieldSize)),
                           ParseTrailerField(view.substr(kTrailerFieldSize))};
}

TContentTrailer TContentFile::RequireTrailer() {
    const std::optional<TContentTrailer> trailer = ReadTrailer();
    // First byte of the trailer, and the bound for both fields. In a 1740-byte file it is 1700; a
    // content length of 700 then starts the block at 1000, so the settings offset must lie from
    // 1000 to 1699. It is negative for a file under 40 bytes, but then the missing trailer throws
    // before it is used.
    const std::int64_t end = file_.Size() - kTrailerSize;
    if (!trailer)
        throw EContentError(OneLine(path_) +
                            ": holds no slideshow (shorter than a content trailer)");
    // A program with nothing behind it ends in bytes that read as no number at all.
    if (trailer->ContentLength <= 0 || trailer->ContentLength > end ||
        trailer->SettingsOffset < end - trailer->ContentLength || trailer->SettingsOffset >= end)
        throw EContentError(OneLine(path_) +
                            ": holds no slideshow (no content trailer at its end)");
    return *trailer;
}

EContentError TContentFile::Damaged(const std::exception& cause) const {
    return EContentError(OneLine(path_ + ": the slideshow is damaged: " + cause.what()));
}

std::int64_t TContentFile::ContentStart(const TContentTrailer& trailer) const {
    return file_.Size() - kTrailerSize - trailer.ContentLength;
}

void TContentFile::LoadSettings(TSSFileLocations& settings, std::int32_t settingsOffset) {
    SeekTo(settingsOffset);
    ReadComponent(file_, settings);
}

std::unique_ptr<TSSFileLocations> TContentFile::ReadSettings() {
    const auto trailer = ReadTrailer();
    if (!trailer) return nullptr;
    return Expect<TSSFileLocations>(ReadComponentAt(trailer->SettingsOffset));
}

std::unique_ptr<TStoredObject> TContentFile::ReadComponentAt(std::int64_t offset) {
    SeekTo(offset);
    return ReadComponent(file_);
}

std::unique_ptr<TImage> TContentFile::ReadImageAt(std::int64_t offset) {
    return Expect<TImage>(ReadComponentAt(offset));
}

std::unique_ptr<TImage> TContentFile::ReadFirstPicture() {
    const auto trailer = ReadTrailer();
    if (!trailer) return nullptr;
    // A length of -10 would put the start 10 bytes into the trailer, an offset SeekTo accepts, so
    // it has to be caught here.
    if (trailer->ContentLength < 0) throw EStreamReadError();
    return ReadImageAt(ContentStart(*trailer));
}
