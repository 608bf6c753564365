#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "content/ComponentFormat.h"
#include "content/Image.h"
#include "content/PropertyTable.h"
#include "content/SettingsRecord.h"

// Writes component streams piece by piece: enough to build any stream the reader takes,
// odd ones included (prefixes, every value tag, lists and collections).
class TComponentWriter {
  public:
    void WriteSignature() { bytes_ += kComponentSignature; }
    // A prefix byte with `flags`; the child position follows when the flags ask for it.
    void WritePrefix(std::uint8_t flags, std::int32_t childPosition = 0);
    // A length byte and the bytes; longer than 255 bytes throws Exception.
    void WriteShortString(std::string_view text);
    // The 0 byte that ends properties, children, lists and collections.
    void WriteEnd() { bytes_ += '\0'; }
    void WriteTag(TValueTag tag) { bytes_ += static_cast<char>(tag); }
    void WriteRaw(std::string_view bytes) { bytes_ += bytes; }
    // A tag and its payload as given (floats, currency, dates, or deliberately broken data).
    void WriteValue(TValueTag tag, std::string_view payload);

    // The smallest of the 1-, 2- and 4-byte integer tags.
    void WriteInteger(std::int32_t value);
    // An integer with the given tag (vtInt8, vtInt16, vtInt32 or vtInt64), truncated to it.
    void WriteIntegerAs(TValueTag tag, std::int64_t value);
    void WriteBoolean(bool value) { WriteTag(value ? TValueTag::vtTrue : TValueTag::vtFalse); }
    void WriteIdent(std::string_view name);
    // ASCII as vtString (vtLString beyond 255 bytes), anything else as vtUtf8String.
    void WriteText(std::string_view utf8);
    // vtString and vtLString store Windows-1252, vtWString UTF-16LE, vtUtf8String UTF-8.
    void WriteTextAs(TValueTag tag, std::string_view utf8);
    void WriteBinary(std::string_view bytes);
    void WriteSet(std::span<const std::string_view> members);

    // Every stored property of the object, nested objects as dotted paths.
    void WriteProperties(const TStoredObject& object);
    // Signature, class name, empty component name, properties, end, no children.
    void WriteComponent(const TStoredObject& object);

    const std::string& Bytes() const { return bytes_; }

  private:
    void WriteLength(std::size_t length);
    std::string bytes_;
};

std::string WriteComponentStream(const TStoredObject& object);
std::string WriteSettingsStream(const TSSFileLocations& settings);
// A "TImage" stream with the image's properties and a picture holding `fileBytes` as a
// graphic of `graphicClass` ("TJPEGImage" for a JPEG file, "TBitmap" for a BMP file).
std::string WriteImageStream(std::string_view graphicClass, std::string_view fileBytes,
                             const TImage& image = TImage());
