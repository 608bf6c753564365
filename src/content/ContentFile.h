#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/Image.h"
#include "content/SettingsRecord.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"

// The last 40 bytes of a saver file: two fields of 20 characters.
struct TContentTrailer {
    std::int32_t ContentLength = 0;   // bytes of the content block
    std::int32_t SettingsOffset = 0;  // absolute offset of the settings stream
    friend bool operator==(const TContentTrailer&, const TContentTrailer&) = default;
};
inline constexpr std::int64_t kTrailerSize = 40;
inline constexpr std::size_t kTrailerFieldSize = 20;

// A saver file whose slideshow cannot be shown; the message names the file and the cause.
class EContentError : public Exception {
  public:
    using Exception::Exception;
};

// A trailer field: the text before the first zero byte, blanks (codes up to 32) trimmed at
// both ends, as a decimal integer; anything else gives 0.
std::int32_t ParseTrailerField(std::string_view field);

// The content block appended to a saver file, read in place: only the trailer and the
// items asked for are read. Offsets or lengths that are negative or lie beyond the end of
// the file fail with EReadError("Stream read error").
class TContentFile {
  public:
    // Opens the file for reading (the running program's own file by default); throws
    // Exception naming the path when it cannot.
    explicit TContentFile(const std::string& path = OwnExecutablePath());

    // The open file, for copying items out of it.
    TStream& Stream() { return file_; }
    std::int64_t Size() const { return file_.Size(); }

    // Nothing when the file is shorter than the trailer.
    std::optional<TContentTrailer> ReadTrailer();
    // The trailer of a file that holds a slideshow: one whose fields lead inside the file.
    // Throws EContentError "<path>: holds no slideshow ..." otherwise.
    TContentTrailer RequireTrailer();
    // `cause` as the error of a damaged slideshow in this file.
    EContentError Damaged(const std::exception& cause) const;
    // Offset where the content block begins: file size - 40 - content length.
    std::int64_t ContentStart(const TContentTrailer& trailer) const;

    // Reads the settings stream at `settingsOffset` into `settings`; on failure the record
    // keeps the properties read before it.
    void LoadSettings(TSSFileLocations& settings, std::int32_t settingsOffset);
    // The settings as a new record, found through the trailer; null when there is no
    // trailer.
    std::unique_ptr<TSSFileLocations> ReadSettings();

    // The component stream at an absolute offset, as a new object.
    std::unique_ptr<TStoredObject> ReadComponentAt(std::int64_t offset);
    // The same, for picture and logo streams: a stream of any other class fails.
    std::unique_ptr<TImage> ReadImageAt(std::int64_t offset);
    // The picture at the start of the content block; null when there is no trailer.
    std::unique_ptr<TImage> ReadFirstPicture();

  private:
    void SeekTo(std::int64_t offset);
    std::string path_;
    TFileStream file_;
};
