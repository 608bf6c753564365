#include "content/PictureData.h"

#include "content/ComponentFormat.h"
#include "platform/graphics/Bitmap.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"

namespace {

constexpr std::size_t kMaxClassName = 63;

// A 4-byte length inside the picture data; it may not reach past the data's end.
std::int64_t ReadLength(TStream& stream, std::int64_t end) {
    if (end - stream.Position() < 4) throw EStreamReadError();
    const std::int64_t length = ReadIntLE(stream, 4);
    if (length < 0 || length > end - stream.Position()) throw EStreamReadError();
    return length;
}

std::unique_ptr<TGraphic> ReadGraphic(TStream& stream, std::string_view graphicClass,
                                      std::int64_t end) {
    if (graphicClass == "TJPEGImage" || graphicClass == "TBitmap") {
        const std::string file = stream.ReadBytes(ReadLength(stream, end));
        if (graphicClass == "TBitmap")
            return file.empty() ? std::make_unique<TBitmap>() : DecodeBmp(file);
        return std::make_unique<TJPEGImage>(file);  // no bytes: an empty JPEG picture
    }
    // Icons and metafiles are not drawn here: they are pictures with no graphic, and the
    // caller passes over their bytes up to the end of the data, which is where a
    // metafile's own length ends too.
    return nullptr;
}

}  // namespace

std::unique_ptr<TGraphic> ReadPictureData(TStream& stream, std::int64_t size) {
    const std::int64_t end = stream.Position() + size;
    if (size < 1) throw EStreamReadError();
    const std::size_t nameLength = ReadUInt8(stream);
    if (nameLength > kMaxClassName) throw EReadError("Invalid property value");
    if (static_cast<std::int64_t>(nameLength) > end - stream.Position()) throw EStreamReadError();
    const std::string graphicClass = stream.ReadBytes(static_cast<std::int64_t>(nameLength));
    auto graphic = ReadGraphic(stream, graphicClass, end);
    stream.Seek(end);
    return graphic;
}

std::string PictureDataPayload(std::string_view graphicClass, std::string_view fileBytes) {
    if (graphicClass.size() > 255) throw Exception("Graphic class name too long");
    std::string data(1, static_cast<char>(graphicClass.size()));
    data += graphicClass;
    const auto length = static_cast<std::int64_t>(fileBytes.size());
    if (graphicClass == "TJPEGImage" || graphicClass == "TBitmap") AppendIntLE(data, length, 4);
    if (graphicClass == "TMetafile") AppendIntLE(data, length + 4, 4);
    return data += fileBytes;
}
