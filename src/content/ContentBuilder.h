#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "content/SettingsRecord.h"

// Writes a saver file front to back: the program, then each item as it is added, then the
// settings stream and the trailer. Only the item being added is held in memory. The
// builder records every item in `Settings` (picture, sound and flash lists, logo
// position and name); the caller sets everything else there before Finish.
class TContentBuilder {
  public:
    // Writes `program` to `out`; the content block begins right behind it.
    TContentBuilder(std::ostream& out, std::string_view program);

    TSSFileLocations Settings;

    // A picture or logo stream (a "TImage" component stream, see WriteImageStream).
    // Pictures come first, so that the first one begins the content block: adding one
    // after any other item throws Exception.
    void AddPicture(std::string_view imageStream, std::string_view fileName);
    void AddSound(std::string_view bytes, std::string_view fileName);
    void AddFlash(std::string_view bytes, std::string_view fileName);
    // At most one logo.
    void AddLogo(std::string_view imageStream, std::string_view fileName);

    // Bytes of content taken as they are (another saver file's items); the caller records
    // where they lie in `Settings`. Returns the offset where they begin.
    std::int32_t AddRaw(std::string_view bytes);

    // Writes the settings stream and the trailer. Returns the file size.
    std::int64_t Finish();

  private:
    // Writes `bytes` and returns the offset where they begin.
    std::int32_t Append(std::string_view bytes);

    std::ostream& out_;
    std::int64_t contentStart_ = 0;
    std::int64_t position_ = 0;
    bool otherItems_ = false;
    bool logoAdded_ = false;
    bool rawItems_ = false;
    bool finished_ = false;
};

// A trailer field: the number in decimal, left-aligned, padded with spaces to 20.
std::string FormatTrailerField(std::int64_t value);
