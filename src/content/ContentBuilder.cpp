/*
 * Streams a saver file to an output and keeps an index of it in Settings. The constructor writes
 * the program and marks where content starts; the Add methods hand their bytes to Append and,
 * except for raw bytes, note the returned offset in Settings; Finish then writes Settings itself
 * and the trailer that leads back to it. Offsets count from the first byte this builder writes, so
 * the output must begin there too.
 */
#include "content/ContentBuilder.h"

#include <limits>

#include "content/ComponentWriter.h"
#include "content/ContentFile.h"

namespace {

constexpr std::int64_t kMaxFileSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

// The longest 64-bit number, a negative one of 19 digits, takes exactly 20 characters, so the
// resize only pads: 700 becomes three digits and 17 spaces.
std::string FormatTrailerField(std::int64_t value) {
    std::string field = std::to_string(value);
    field.resize(kTrailerFieldSize, ' ');
    return field;
}

TContentBuilder::TContentBuilder(std::ostream& out, std::string_view program) : out_(out) {
    Append(program);
    contentStart_ = position_;
}

std::int32_t TContentBuilder::Append(std::string_view bytes) {
    if (finished_) throw Exception("The saver file is already finished");
    const std::int64_t start = position_;
    // Offsets are stored as 32-bit numbers; leave room for the trailer.
    if (start + static_cast<std::int64_t>(bytes.size()) + kTrailerSize > kMaxFileSize)
        throw Exception("Saver file larger than 2 GiB");
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw Exception("Cannot write the saver file");
    // Advances only after a successful write, so a refused or failed item does not shift the
    // offsets.
    position_ += static_cast<std::int64_t>(bytes.size());
    return static_cast<std::int32_t>(start);
}

void TContentBuilder::AddPicture(std::string_view imageStream, std::string_view fileName) {
    if (otherItems_) throw Exception("Pictures must be added before any other item");
    // Append runs first: when it throws, neither list has gained an entry and both stay the same
    // length.
    Settings.PicCommaList.push_back(std::to_string(Append(imageStream)));
    Settings.PicFileNamesCommaList.emplace_back(fileName);
}

void TContentBuilder::AddSound(std::string_view bytes, std::string_view fileName) {
    otherItems_ = true;
    Settings.SndCommaList.push_back(std::to_string(Append(bytes)));
    Settings.SndFileNamesCommaList.emplace_back(fileName);
    Settings.SndSizesCommaList.push_back(std::to_string(bytes.size()));
}

void TContentBuilder::AddFlash(std::string_view bytes, std::string_view fileName) {
    otherItems_ = true;
    Settings.FlashCommaList.push_back(std::to_string(Append(bytes)));
    Settings.FlashFileNamesCommaList.emplace_back(fileName);
    Settings.FlashSizesCommaList.push_back(std::to_string(bytes.size()));
}

void TContentBuilder::AddLogo(std::string_view imageStream, std::string_view fileName) {
    if (logoAdded_) throw Exception("A saver file holds one logo");
    // The saver looks for a logo only when its file name is set.
    if (fileName.empty()) throw Exception("The logo needs a file name");
    otherItems_ = logoAdded_ = true;
    Settings.LogoFilePosition = Append(imageStream);
    Settings.LogoFileName = fileName;
}

std::int32_t TContentBuilder::AddRaw(std::string_view bytes) {
    otherItems_ = rawItems_ = true;
    return Append(bytes);
}

std::int64_t TContentBuilder::Finish() {
    // Raw content may hold the logo.
    if (!logoAdded_ && !rawItems_ && !Settings.LogoFileName.empty())
        throw Exception("LogoFileName is set but no logo was added");
    const std::int32_t settingsOffset = Append(WriteSettingsStream(Settings));
    // Taken after the settings are written, because the content length includes them. With a
    // 1000-byte program, 500 bytes of items and 200 of settings, the offset is 1500, the length
    // 700 and the file 1740 bytes.
    const std::int64_t contentLength = position_ - contentStart_;
    Append(FormatTrailerField(contentLength) + FormatTrailerField(settingsOffset));
    finished_ = true;
    // Buffered bytes may fail only when flushed, hence the second check of the stream.
    out_.flush();
    if (!out_) throw Exception("Cannot write the saver file");
    return position_;
}
