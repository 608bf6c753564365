/*
 * Reads a binary component stream and applies its properties to an object through the property
 * tables. The header yields the class name, which either picks the object to create or is dropped
 * when the caller brings a target. The body is then read property by property: a dotted path leads
 * to the owning object, and the property's kind decides which value tags are accepted. Everything
 * works on one shared stream position, so each value must be consumed exactly, even one that is
 * not wanted, or the next name would be read from the wrong place.
 */
#include "content/ComponentReader.h"

#include <algorithm>

#include "content/ComponentFormat.h"
#include "content/Image.h"
#include "content/PictureData.h"
#include "content/SettingsRecord.h"
#include "platform/graphics/Color.h"
#include "platform/system/TextCodecs.h"

namespace {

using enum TValueTag;

// Lists and collections hold values that hold lists: bound the nesting so that a stream
// of opening tags cannot exhaust the call stack.
constexpr int kMaxNesting = 64;

// The three prefix flags and the mark; a prefix with any other bit is no stream we know.
constexpr std::uint8_t kKnownPrefix =
    kPrefixMark | kPrefixInherited | kPrefixChildPos | kPrefixInline;

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// A name from the stream as it goes into a message: a zero byte in it would end the
// message there and hide the cause behind it.
std::string InMessage(std::string name) {
    std::replace(name.begin(), name.end(), '\0', '?');
    return name;
}

// Create is a plain function pointer, so the table's entries must be lambdas without captures.
struct TRegisteredClass {
    std::string_view Name;
    std::unique_ptr<TStoredObject> (*Create)();
};

// A stream can only create the classes in this table; a new one needs an entry here.
constexpr TRegisteredClass kRegisteredClasses[] = {
    {"TSSFileLocations",
     []() -> std::unique_ptr<TStoredObject> { return std::make_unique<TSSFileLocations>(); }},
    {"TImage", []() -> std::unique_ptr<TStoredObject> { return std::make_unique<TImage>(); }},
};

// Serves one component: ReadHeader must run before ReadBody, which continues at the byte where the
// header ended. The stream is held by reference and must outlive the reader.
class TComponentReader {
  public:
    explicit TComponentReader(TStream& stream) : stream_(stream) {}

    // Signature, prefix, class name; returns the class name.
    std::string ReadHeader() {
        std::string signature(kComponentSignature.size(), '\0');
        stream_.ReadBuffer(signature.data(), signature.size());
        if (signature != kComponentSignature) throw EReadError("Invalid stream format");
        // This byte is either the length of the class name or, from 0xF0 up, a prefix with the
        // length in a later byte.
        std::uint8_t length = ReadUInt8(stream_);
        if (length >= kPrefixMark) {
            // Setting the known bits (0xF7) must change nothing else: 0xF2 passes, while 0xF8
            // carries an unknown bit and is refused.
            if ((length | kKnownPrefix) != kKnownPrefix) throw EReadError("Invalid stream format");
            if (length & kPrefixChildPos) {
                const TValueTag tag = ReadTag();
                if (tag != vtInt8 && tag != vtInt16 && tag != vtInt32)
                    throw EReadError("Invalid stream format");
                // The child position has no use here and is read only to reach the class name.
                ReadInteger(tag);
            }
            length = ReadUInt8(stream_);
        }
        return Cp1252ToUtf8(ReadChars(length));
    }

    // Component name, properties and the (empty) child list, applied to `target`.
    void ReadBody(TObjectRef target) {
        // The component name serves error messages only, with the target's class name in its place
        // when it is empty.
        const std::string name = Cp1252ToUtf8(ReadShortString());
        const std::string owner(name.empty() ? target.Class->Name : name);
        while (const std::uint8_t length = ReadUInt8(stream_)) ReadProperty(owner, length, target);
        // Content streams carry no children; a stream that does is none of ours.
        if (ReadUInt8(stream_) != 0) throw EReadError("Invalid stream format");
    }

  private:
    std::string ReadChars(std::size_t length) {
        return stream_.ReadBytes(static_cast<std::int64_t>(length));
    }
    std::string ReadShortString() { return ReadChars(ReadUInt8(stream_)); }
    TValueTag ReadTag() { return static_cast<TValueTag>(ReadUInt8(stream_)); }

    // The result is sign-extended, so a vtInt8 byte of 0xFF gives -1. vtInt64 is refused like any
    // tag that is not an integer.
    std::int32_t ReadInteger(TValueTag tag) {
        switch (tag) {
            case vtInt8:
                return static_cast<std::int32_t>(ReadIntLE(stream_, 1));
            case vtInt16:
                return static_cast<std::int32_t>(ReadIntLE(stream_, 2));
            case vtInt32:
                return static_cast<std::int32_t>(ReadIntLE(stream_, 4));
            default:
                InvalidValue();
        }
    }

    // A 4-byte length (or count of `unit`-byte units) that the stream must still hold.
    std::int64_t ReadLength(int unit = 1) {
        // Computed in 64 bits, so doubling the largest 4-byte count cannot overflow. Checking
        // against the rest of the stream stops a false length before anything is read by it.
        const std::int64_t length = ReadIntLE(stream_, 4) * unit;
        if (length < 0 || length > stream_.Remaining()) throw EStreamReadError();
        return length;
    }

    void ReadProperty(const std::string& owner, std::uint8_t nameLength, TObjectRef target) {
        const std::string path = Cp1252ToUtf8(ReadChars(nameLength));
        try {
            ReadPropertyValue(path, target);
        } catch (const EStreamReadError&) {
            throw;
        } catch (const Exception& e) {
            const std::string message =
                "Error reading " + InMessage(owner + "." + path) + ": " + e.what();
            // The exception type survives the new message, so a caller can still tell a bad
            // graphic from a bad stream.
            if (dynamic_cast<const EInvalidGraphic*>(&e)) throw EInvalidGraphic(message);
            throw EReadError(message);
        }
    }

    // For "A.B.C", A and B must be object properties and are entered in turn, then C is looked up
    // in the last one. An unknown name before a dot is an error, but an unknown last name is
    // merely skipped.
    void ReadPropertyValue(std::string_view path, TObjectRef owner) {
        std::size_t dot;
        while ((dot = path.find('.')) != std::string_view::npos) {
            const TPropInfo* prop = FindProperty(*owner.Class, path.substr(0, dot));
            if (!prop || prop->Kind != TPropKind::pkObject) {
                // Skipping the value first lets a truncated stream surface as a read error rather
                // than as a bad path.
                SkipValue(ReadTag(), 0);
                throw EReadError("Invalid property path");
            }
            owner = prop->Nested(owner.Object);
            path.remove_prefix(dot + 1);
        }
        const TPropInfo* prop = FindProperty(*owner.Class, path);
        // The value still has to be consumed, because the next property name follows it directly.
        if (!prop) return SkipValue(ReadTag(), 0);
        const TValueTag tag = ReadTag();
        switch (prop->Kind) {
            case TPropKind::pkText:
            case TPropKind::pkCommaList:
                return prop->SetText(owner.Object, ReadText(tag));
            case TPropKind::pkPicture:
                return ReadPicture(tag, prop->Picture(owner.Object));
            // An object has no value of its own; only paths leading into it do.
            case TPropKind::pkObject:
                InvalidValue();
            default:
                return prop->SetOrd(owner.Object, ReadOrdinal(*prop, tag));
        }
    }

    std::string ReadText(TValueTag tag) {
        switch (tag) {
            case vtString:
                return Cp1252ToUtf8(ReadShortString());
            case vtLString:
                return Cp1252ToUtf8(ReadChars(ReadLength()));
            case vtWString:
                // The count is in UTF-16 units, so 3 units make 6 bytes to read.
                return Utf16LeToUtf8(ReadChars(ReadLength(2)));
            case vtUtf8String:
                return SanitizeUtf8(ReadChars(ReadLength()));
            default:
                InvalidValue();
        }
    }

    // Sets accept only vtSet, and booleans their two tags or an identifier. The other kinds accept
    // an identifier too, but a number only if they are an integer, colour or charset, so an
    // enumeration must be stored by name.
    std::int32_t ReadOrdinal(const TPropInfo& prop, TValueTag tag) {
        if (prop.Kind == TPropKind::pkSet) {
            if (tag != vtSet) InvalidValue();
            return ReadSet(prop);
        }
        if (prop.Kind == TPropKind::pkBoolean && (tag == vtFalse || tag == vtTrue))
            return tag == vtTrue;
        if (tag == vtIdent) return IdentValue(prop, Cp1252ToUtf8(ReadShortString()));
        const bool numeric = prop.Kind == TPropKind::pkInteger || prop.Kind == TPropKind::pkColor ||
                             prop.Kind == TPropKind::pkCharset;
        if (!numeric) InvalidValue();
        const std::int32_t value = ReadInteger(tag);
        if (prop.Kind == TPropKind::pkCharset && (value < 0 || value > 255)) InvalidValue();
        return value;
    }

    static std::int32_t IdentValue(const TPropInfo& prop, std::string_view name) {
        if (prop.Kind == TPropKind::pkColor) {
            if (const auto color = IdentToColor(name)) return static_cast<std::int32_t>(*color);
        } else if (prop.Kind == TPropKind::pkBoolean) {
            if (SameText(name, "False")) return 0;
            if (SameText(name, "True")) return 1;
        } else {
            for (const auto& ident : prop.Idents)
                if (SameText(ident.Name, name)) return ident.Value;
        }
        InvalidValue();
    }

    // Each member's value is a bit number: value 3 sets 8. Names not found in the table are
    // ignored, unlike an unknown identifier, which is an error.
    std::int32_t ReadSet(const TPropInfo& prop) {
        std::int32_t bits = 0;
        while (const std::uint8_t length = ReadUInt8(stream_)) {
            const std::string name = ReadChars(length);
            for (const auto& member : prop.Idents)
                if (SameText(member.Name, name)) bits |= 1 << member.Value;
        }
        return bits;
    }

    void ReadPicture(TValueTag tag, TPicture& picture) {
        if (tag != vtBinary) {
            SkipValue(tag, 0);
            InvalidValue();
        }
        // The graphic is read completely before SetGraphic is called, so a failed read leaves the
        // picture as it was.
        picture.SetGraphic(ReadPictureData(stream_, ReadLength()));
    }

    void Skip(std::int64_t count) {
        if (count > stream_.Remaining()) throw EStreamReadError();
        stream_.Seek(count, TSeekOrigin::soCurrent);
    }

    // Moves past one value without interpreting it, following the tag's layout. `depth` is 0 for a
    // property's own value and grows by one for each list or collection around an inner value.
    void SkipValue(TValueTag tag, int depth) {
        if (depth > kMaxNesting) throw EReadError("Values nested too deeply");
        switch (tag) {
            case vtNull:
            case vtFalse:
            case vtTrue:
            case vtNil:
                return;
            case vtInt8:
                return Skip(1);
            case vtInt16:
                return Skip(2);
            case vtInt32:
            case vtSingle:
                return Skip(4);
            case vtCurrency:
            case vtDate:
            case vtInt64:
                return Skip(8);
            case vtExtended:
                return Skip(10);
            case vtString:
            case vtIdent:
                return Skip(ReadUInt8(stream_));
            case vtBinary:
            case vtLString:
            case vtUtf8String:
                return Skip(ReadLength());
            case vtWString:
                return Skip(ReadLength(2));
            case vtSet:
                while (const std::uint8_t length = ReadUInt8(stream_)) Skip(length);
                return;
            case vtList:
                // vtNull is the 0 byte itself, so within a list it always means the end.
                for (TValueTag item; (item = ReadTag()) != vtNull;) SkipValue(item, depth + 1);
                return;
            case vtCollection:
                return SkipCollection(depth);
        }
        // Reached by a tag byte outside the enumeration; its size is unknown, so reading cannot go
        // on past it.
        InvalidValue();
    }

    // Items up to a 0 byte: an optional integer index, the list tag, then properties up to
    // a 0 byte.
    void SkipCollection(int depth) {
        for (TValueTag item; (item = ReadTag()) != vtNull;) {
            // The index is optional, so after reading one the next tag has to be fetched before
            // the check for vtList.
            if (item == vtInt8 || item == vtInt16 || item == vtInt32) {
                ReadInteger(item);
                item = ReadTag();
            }
            if (item != vtList) InvalidValue();
            while (const std::uint8_t length = ReadUInt8(stream_)) {
                Skip(length);
                SkipValue(ReadTag(), depth + 1);
            }
        }
    }

    TStream& stream_;
};

}  // namespace

std::unique_ptr<TStoredObject> CreateRegisteredObject(std::string_view className) {
    for (const auto& registered : kRegisteredClasses)
        if (SameText(registered.Name, className)) return registered.Create();
    return nullptr;
}

void ReadComponent(TStream& stream, TStoredObject& target) {
    TComponentReader reader(stream);
    // The class name is dropped, but the header must still be read to bring the stream to the
    // body.
    reader.ReadHeader();
    reader.ReadBody(target.Ref());
}

std::unique_ptr<TStoredObject> ReadComponent(TStream& stream) {
    TComponentReader reader(stream);
    const std::string streamClass = reader.ReadHeader();
    // A null result means the name is not registered. From here the object is owned locally, so it
    // is freed if reading the body throws.
    auto object = CreateRegisteredObject(streamClass);
    if (!object) throw EReadError("Class " + InMessage(streamClass) + " not found");
    reader.ReadBody(object->Ref());
    return object;
}
