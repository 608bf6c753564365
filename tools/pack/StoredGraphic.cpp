/*
 * Walks a stored component just far enough to learn the class name at the head of its picture
 * data. StoredGraphicClass passes the header and then takes the properties one by one, leaving
 * unwanted values to SkipFlatValue, which gets the longer sizes from ReadLength. The stream stays
 * where the walk ended, so a caller has to seek before reading on.
 */
#include "StoredGraphic.h"

#include "content/ComponentFormat.h"
#include "platform/system/Errors.h"
#include "platform/system/Text.h"

namespace {

using enum TValueTag;

std::int64_t ReadLength(TStream& stream) {
    const std::int64_t length = ReadIntLE(stream, 4);
    // Remaining is asked after the length field has been read: with 10 bytes left, 10 passes and
    // 11 throws.
    if (length < 0 || length > stream.Remaining()) throw EStreamReadError();
    return length;
}

// Passes over a value that holds no other values; false for one that does.
bool SkipFlatValue(TStream& stream, TValueTag tag) {
    std::int64_t size = 0;
    switch (tag) {
        case vtNull:
        case vtFalse:
        case vtTrue:
        case vtNil:
            return true;
        case vtInt8:
            size = 1;
            break;
        case vtInt16:
            size = 2;
            break;
        case vtInt32:
        case vtSingle:
            size = 4;
            break;
        case vtCurrency:
        case vtDate:
        case vtInt64:
            size = 8;
            break;
        case vtExtended:
            size = 10;
            break;
        case vtString:
        case vtIdent:
            size = ReadUInt8(stream);
            break;
        case vtBinary:
        case vtLString:
        case vtUtf8String:
            size = ReadLength(stream);
            break;
        case vtWString:
            // The stored length counts two-byte units, so 5 means 10 bytes.
            size = 2 * ReadLength(stream);
            break;
        default:
            return false;
    }
    stream.Seek(size, TSeekOrigin::soCurrent);
    return true;
}

}  // namespace

std::string StoredGraphicClass(TStream& stream, std::int64_t offset) {
    stream.Seek(offset);
    if (stream.ReadBytes(4) != kComponentSignature) return {};
    std::uint8_t length = ReadUInt8(stream);
    // A byte this high is a set of flags and not yet the length of the class name, which follows
    // after an optional tagged value.
    if (length >= kPrefixMark) {
        if ((length & kPrefixChildPos) &&
            !SkipFlatValue(stream, static_cast<TValueTag>(ReadUInt8(stream))))
            return {};
        length = ReadUInt8(stream);
    }
    stream.Seek(length, TSeekOrigin::soCurrent);             // class name
    stream.Seek(ReadUInt8(stream), TSeekOrigin::soCurrent);  // component name
    std::string graphicClass;
    // A name of length zero ends the property list.
    while ((length = ReadUInt8(stream)) != 0) {
        const std::string name = stream.ReadBytes(length);
        const auto tag = static_cast<TValueTag>(ReadUInt8(stream));
        if (tag != vtBinary || !SameText(name, "Picture.Data")) {
            // The size of a value that holds others is not known here, so the walk cannot find the
            // next property and gives up.
            if (!SkipFlatValue(stream, tag)) return {};
            continue;
        }
        const std::int64_t end = ReadLength(stream) + stream.Position();
        graphicClass = stream.Position() < end ? stream.ReadBytes(ReadUInt8(stream)) : "";
        stream.Seek(end);
    }
    return graphicClass;
}
