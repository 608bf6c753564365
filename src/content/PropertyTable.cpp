/*
 * Reads and writes an object's properties as text through a static table that pairs each declared
 * name with a kind and accessor functions. A caller turns a dotted path into a TPropertyAt, or
 * lets ForEachProperty produce one per value, and hands it to the text functions. Those branch on
 * the kind: texts and comma lists pass straight to their accessors, while ordinals travel as an
 * int32 that the helpers print and parse. Unknown names and unusable values end in an Exception.
 * Range checking is a separate step that setting a value does not perform.
 */
#include "content/PropertyTable.h"

#include <cstdio>

#include "content/ColorText.h"
#include "platform/graphics/Color.h"
#include "platform/pictures/Picture.h"
#include "platform/system/Errors.h"
#include "platform/system/TextCodecs.h"

namespace {

// Being noreturn lets ParseOrdinal end with this call and no return value after it.
[[noreturn]] void InvalidText(const TPropInfo& prop, std::string_view text) {
    throw Exception("Invalid value \"" + std::string(text) + "\" for " + std::string(prop.Name));
}

// Everything up to code 32 counts as blank, so tabs and line ends go too. The cast keeps bytes
// above 127, as in UTF-8 letters, from turning negative where char is signed and being stripped as
// well.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

// A whole number or nothing: the lenient parser gives its fallback for anything else, so
// two different fallbacks tell "0" from "abc".
bool TryStrToInt(std::string_view text, std::int32_t& value) {
    // A failed parse still overwrites value with 0: for "abc" the two calls give 0 and 1, which
    // differ, so the result is false.
    value = StrToIntDef(text, 0);
    return value == StrToIntDef(text, 1);
}

const TIdentValue* FindIdent(std::span<const TIdentValue> idents, std::string_view name) {
    for (const auto& ident : idents)
        if (SameText(ident.Name, name)) return &ident;
    return nullptr;
}

// An empty view means that the value has no name. When two names share a value, the one listed
// first is returned.
std::string_view IdentOf(std::span<const TIdentValue> idents, std::int32_t value) {
    for (const auto& ident : idents)
        if (ident.Value == value) return ident.Name;
    return {};
}

// Names come out in table order. With members a=0, b=1 and c=2, bits 5 passes the test for a and c
// and gives "[a,c]"; bits 0 gives "[]".
std::string SetText(const TPropInfo& prop, std::int32_t bits) {
    std::string text = "[";
    for (const auto& member : prop.Idents) {
        if (!(bits & (1 << member.Value))) continue;
        if (text.size() > 1) text += ',';
        text += member.Name;
    }
    return text + "]";
}

// Brackets are optional but are dropped only as a pair. "[]" and blank text give 0, a repeated
// name sets the same bit again, and a comma after the last name is accepted.
std::int32_t ParseSet(const TPropInfo& prop, std::string_view text) {
    text = TrimBlanks(text);
    if (text.starts_with('[') && text.ends_with(']')) text = text.substr(1, text.size() - 2);
    std::int32_t bits = 0;
    while (!TrimBlanks(text).empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = TrimBlanks(text.substr(0, comma));
        const TIdentValue* member = FindIdent(prop.Idents, name);
        if (!member) InvalidText(prop, name);
        bits |= 1 << member->Value;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return bits;
}

// A case breaks when it cannot use the text, which leads to the InvalidText at the end; that one
// quotes the text untrimmed. ParseSet reports the single name it did not find instead.
std::int32_t ParseOrdinal(const TPropInfo& prop, std::string_view text) {
    std::int32_t value = 0;
    const std::string_view trimmed = TrimBlanks(text);
    switch (prop.Kind) {
        case TPropKind::pkBoolean:
            if (SameText(trimmed, "True") || trimmed == "1") return 1;
            if (SameText(trimmed, "False") || trimmed == "0") return 0;
            break;
        case TPropKind::pkColor:
            if (const auto color = ColorFromText(trimmed)) return static_cast<std::int32_t>(*color);
            break;
        case TPropKind::pkCharset:
            if (const TIdentValue* ident = FindIdent(prop.Idents, trimmed)) return ident->Value;
            // 255 is accepted; 256 parses as a number but fails the range test and is reported as
            // invalid.
            if (TryStrToInt(trimmed, value) && value >= 0 && value <= 255) return value;
            break;
        case TPropKind::pkEnumeration:
            if (const TIdentValue* ident = FindIdent(prop.Idents, trimmed)) return ident->Value;
            break;
        case TPropKind::pkSet:
            return ParseSet(prop, trimmed);
        default:
            if (TryStrToInt(trimmed, value)) return value;
            break;
    }
    InvalidText(prop, text);
}

}  // namespace

const TPropInfo* FindProperty(const TClassInfo& cls, std::string_view name) {
    for (const auto& prop : cls.Properties)
        if (SameText(prop.Name, name)) return &prop;
    return nullptr;
}

// For "TextFont.Height" the first round finds the object property TextFont and makes its nested
// object the owner; the second finds no dot and returns that owner with Height. A dot after a
// property that is no object throws.
TPropertyAt ResolvePropertyPath(TObjectRef root, std::string_view path) {
    TObjectRef owner = root;
    std::string_view rest = path;
    for (;;) {
        const std::size_t dot = rest.find('.');
        const TPropInfo* prop = FindProperty(*owner.Class, rest.substr(0, dot));
        if (!prop || (dot != std::string_view::npos && prop->Kind != TPropKind::pkObject))
            throw Exception("Unknown property \"" + std::string(path) + "\" of " +
                            std::string(root.Class->Name));
        if (dot == std::string_view::npos) return {owner, prop};
        owner = prop->Nested(owner.Object);
        rest = rest.substr(dot + 1);
    }
}

void ForEachProperty(TObjectRef root,
                     const std::function<void(const std::string&, const TPropertyAt&)>& visit) {
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    const std::function<void(TObjectRef, const std::string&)> walk =
        [&](TObjectRef owner, const std::string& prefix) {
            for (const auto& prop : owner.Class->Properties) {
                const std::string path = prefix + std::string(prop.Name);
                if (prop.Kind == TPropKind::pkObject)
                    walk(prop.Nested(owner.Object), path + ".");
                else
                    visit(path, {owner, &prop});
            }
        };
    walk(root, "");
}

std::string GetPropertyText(const TPropertyAt& at) {
    const TPropInfo& prop = *at.Prop;
    switch (prop.Kind) {
        case TPropKind::pkText:
        case TPropKind::pkCommaList:
            return prop.GetText(at.Owner.Object);
        case TPropKind::pkObject:
            return std::string(prop.Nested(at.Owner.Object).Class->Name);
        case TPropKind::pkPicture: {
            const TPicture& picture = prop.Picture(at.Owner.Object);
            if (!picture.HasGraphic()) return {};
            return std::string(picture.Graphic()->ClassName()) + " " +
                   std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
        }
        default:
            break;
    }
    // The kinds that have no GetOrd have all returned by now, so the accessor is not called
    // through a null pointer.
    const std::int32_t value = prop.GetOrd(at.Owner.Object);
    switch (prop.Kind) {
        case TPropKind::pkBoolean:
            return value ? "True" : "False";
        case TPropKind::pkColor: {
            if (const auto name = ColorToIdent(static_cast<TColor>(value)); !name.empty())
                return std::string(name);
            char hex[16];
            std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(value));
            return hex;
        }
        case TPropKind::pkCharset:
        case TPropKind::pkEnumeration:
            if (const auto name = IdentOf(prop.Idents, value); !name.empty())
                return std::string(name);
            return std::to_string(value);
        case TPropKind::pkSet:
            return SetText(prop, value);
        default:
            return std::to_string(value);
    }
}

void SetPropertyText(const TPropertyAt& at, std::string_view text) {
    const TPropInfo& prop = *at.Prop;
    switch (prop.Kind) {
        case TPropKind::pkText:
        case TPropKind::pkCommaList:
            prop.SetText(at.Owner.Object, text);
            return;
        case TPropKind::pkObject:
        case TPropKind::pkPicture:
            throw Exception(std::string(prop.Name) + " cannot be set from text");
        default:
            // The text is parsed before SetOrd is called, so a rejected text leaves the property
            // as it was.
            prop.SetOrd(at.Owner.Object, ParseOrdinal(prop, text));
    }
}

// Nested objects are included, and the first value out of range throws and ends the walk.
void CheckRanges(TObjectRef root) {
    ForEachProperty(root, [](const std::string&, const TPropertyAt& at) {
        if (at.Prop->Kind == TPropKind::pkInteger)
            CheckRange(*at.Prop, at.Prop->GetOrd(at.Owner.Object));
    });
}

// Both limits are themselves allowed. The 64-bit parameter lets a number too large for the
// property be refused before it is narrowed.
void CheckRange(const TPropInfo& prop, std::int64_t value) {
    if (value >= prop.Min && value <= prop.Max) return;
    throw Exception(std::string(prop.Name) + ": " + std::to_string(value) + " is outside " +
                    std::to_string(prop.Min) + ".." + std::to_string(prop.Max));
}
