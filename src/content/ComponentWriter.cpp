/*
 * Builds component streams in memory by appending to a single byte string. The small methods each
 * add one piece and do not check that the pieces form a valid sequence, so callers must keep the
 * order: signature, optional prefix, class name, component name, properties, end, children, end.
 * WriteProperties walks an object's property table and picks for each kind a tag that the reader
 * accepts. The functions at the end combine these steps into whole streams.
 */
#include "content/ComponentWriter.h"

#include <vector>

#include "content/PictureData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/TextCodecs.h"

namespace {

using enum TValueTag;

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Returns an empty view when no name has this value, which callers take as "no identifier".
std::string_view IdentOf(std::span<const TIdentValue> idents, std::int32_t value) {
    for (const auto& ident : idents)
        if (ident.Value == value) return ident.Name;
    return {};
}

// The picture data of a graphic held in memory.
std::string GraphicPayload(const TGraphic& graphic) {
    // JPEG data is stored as the graphic holds it, while a bitmap is encoded as a BMP file, or as
    // no bytes at all when empty.
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&graphic))
        return PictureDataPayload("TJPEGImage", jpeg->Data());
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic))
        return PictureDataPayload("TBitmap", bitmap->Empty() ? std::string() : EncodeBmp(*bitmap));
    throw Exception("Cannot store a graphic of class " + std::string(graphic.ClassName()));
}

}  // namespace

// Belongs between the signature and the class name. The position goes out as a tagged integer,
// which is the form ReadHeader expects.
void TComponentWriter::WritePrefix(std::uint8_t flags, std::int32_t childPosition) {
    bytes_ += static_cast<char>(kPrefixMark | (flags & 0x0F));
    if (flags & kPrefixChildPos) WriteInteger(childPosition);
}

// An empty text yields a single 0 byte, the same as WriteEnd. That suits an unnamed component, but
// as a property or set member name it would end the sequence early.
void TComponentWriter::WriteShortString(std::string_view text) {
    if (text.size() > 255) throw Exception("Name longer than 255 bytes: " + std::string(text));
    bytes_ += static_cast<char>(text.size());
    bytes_ += text;
}

void TComponentWriter::WriteValue(TValueTag tag, std::string_view payload) {
    WriteTag(tag);
    WriteRaw(payload);
}

// Bounds are inclusive: 127 takes one byte, 128 two and 32768 four.
void TComponentWriter::WriteInteger(std::int32_t value) {
    if (value >= INT8_MIN && value <= INT8_MAX) return WriteIntegerAs(vtInt8, value);
    if (value >= INT16_MIN && value <= INT16_MAX) return WriteIntegerAs(vtInt16, value);
    WriteIntegerAs(vtInt32, value);
}

void TComponentWriter::WriteIntegerAs(TValueTag tag, std::int64_t value) {
    // Any tag other than the three smaller ones is written with 8 bytes. Only the low bytes are
    // kept, so 300 as vtInt8 is stored as 44.
    const int size = tag == vtInt8 ? 1 : tag == vtInt16 ? 2 : tag == vtInt32 ? 4 : 8;
    WriteTag(tag);
    AppendIntLE(bytes_, value, size);
}

void TComponentWriter::WriteIdent(std::string_view name) {
    WriteTag(vtIdent);
    WriteShortString(name);
}

void TComponentWriter::WriteText(std::string_view utf8) {
    // ASCII bytes are the same in Windows-1252 and UTF-8, so only other text needs the UTF-8 tag
    // to survive unchanged.
    if (!IsAscii(utf8)) return WriteTextAs(vtUtf8String, utf8);
    WriteTextAs(utf8.size() <= 255 ? vtString : vtLString, utf8);
}

void TComponentWriter::WriteTextAs(TValueTag tag, std::string_view utf8) {
    WriteTag(tag);
    switch (tag) {
        case vtString:
            // The 255-byte limit applies to the converted text, not to the UTF-8 passed in.
            return WriteShortString(Utf8ToCp1252(utf8));
        case vtLString: {
            const std::string bytes = Utf8ToCp1252(utf8);
            WriteLength(bytes.size());
            return WriteRaw(bytes);
        }
        case vtWString: {
            const std::string units = Utf8ToUtf16Le(utf8);
            // The length field counts UTF-16 units, so the byte count is halved.
            WriteLength(units.size() / 2);
            return WriteRaw(units);
        }
        default:
            WriteLength(utf8.size());
            return WriteRaw(utf8);
    }
}

void TComponentWriter::WriteBinary(std::string_view bytes) {
    WriteTag(vtBinary);
    WriteLength(bytes.size());
    WriteRaw(bytes);
}

void TComponentWriter::WriteSet(std::span<const std::string_view> members) {
    WriteTag(vtSet);
    for (const auto member : members) WriteShortString(member);
    WriteEnd();
}

void TComponentWriter::WriteLength(std::size_t length) {
    // The reader takes the length as a signed 4-byte number and refuses negative ones, so the
    // limit is INT32_MAX.
    if (length > INT32_MAX) throw Exception("Value too long for a component stream");
    AppendIntLE(bytes_, static_cast<std::int64_t>(length), 4);
}

void TComponentWriter::WriteProperties(const TStoredObject& object) {
    ForEachProperty(object.Ref(), [&](const std::string& path, const TPropertyAt& at) {
        const TPropInfo& prop = *at.Prop;
        if (!prop.Stored) return;
        if (prop.Kind == TPropKind::pkPicture) {
            const TPicture& picture = prop.Picture(at.Owner.Object);
            // Checked before the name is written, since a name without a value would make the
            // reader take the next bytes for its tag.
            if (!picture.HasGraphic()) return;
            WriteShortString(path);
            return WriteBinary(GraphicPayload(*picture.Graphic()));
        }
        WriteShortString(path);
        if (prop.Kind == TPropKind::pkText || prop.Kind == TPropKind::pkCommaList)
            return WriteText(prop.GetText(at.Owner.Object));
        const std::int32_t value = prop.GetOrd(at.Owner.Object);
        std::string_view ident;
        switch (prop.Kind) {
            case TPropKind::pkBoolean:
                return WriteBoolean(value != 0);
            case TPropKind::pkSet: {
                std::vector<std::string_view> members;
                // The inverse of ReadSet: with value 5, the members numbered 0 and 2 are written.
                // Bits without a name are left out.
                for (const auto& member : prop.Idents)
                    if (value & (1 << member.Value)) members.push_back(member.Name);
                return WriteSet(members);
            }
            case TPropKind::pkColor:
                ident = ColorToIdent(static_cast<TColor>(value));
                break;
            case TPropKind::pkCharset:
            case TPropKind::pkEnumeration:
                ident = IdentOf(prop.Idents, value);
                // An enumeration without a name cannot fall back to a number, because the reader
                // refuses numbers for that kind. Colours and charsets can, and do so below.
                if (ident.empty() && prop.Kind == TPropKind::pkEnumeration)
                    throw Exception("No member " + std::to_string(value) + " in " + path);
                break;
            default:
                break;
        }
        if (!ident.empty()) return WriteIdent(ident);
        WriteInteger(value);
    });
}

void TComponentWriter::WriteComponent(const TStoredObject& object) {
    WriteSignature();
    WriteShortString(object.ClassName());
    WriteShortString("");
    WriteProperties(object);
    // The first 0 byte ends the properties and the second the empty child list; ReadBody requires
    // both.
    WriteEnd();
    WriteEnd();
}

std::string WriteComponentStream(const TStoredObject& object) {
    TComponentWriter writer;
    writer.WriteComponent(object);
    return writer.Bytes();
}

std::string WriteSettingsStream(const TSSFileLocations& settings) {
    return WriteComponentStream(settings);
}

std::string WriteImageStream(std::string_view graphicClass, std::string_view fileBytes,
                             const TImage& image) {
    TComponentWriter writer;
    writer.WriteSignature();
    writer.WriteShortString(image.ClassName());
    writer.WriteShortString("");
    writer.WriteProperties(image);
    writer.WriteShortString("Picture.Data");
    // The file bytes go in as given, without being decoded into a graphic, so the stream carries
    // them unchanged.
    writer.WriteBinary(PictureDataPayload(graphicClass, fileBytes));
    writer.WriteEnd();
    writer.WriteEnd();
    return writer.Bytes();
}
