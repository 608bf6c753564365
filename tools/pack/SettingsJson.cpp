/*
 * Turns property objects into JSON and JSON back into settings, both led by the property table.
 * Writing goes through the properties of a class, with PropertiesJson and PropertyValue calling
 * each other for nested objects. Reading parses the text under a depth limit; then Apply resolves
 * each member it does not skip by its dotted path, turns a plain value into text and hands that to
 * SetPropertyText.
 */
#include "SettingsJson.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "platform/system/Errors.h"

using Json = nlohmann::ordered_json;
using Input = nlohmann::json;

namespace {

Json PropertyValue(const TPropertyAt& at);

// A value that has no name in the table comes out as its decimal number instead of failing.
std::string IdentOf(const TPropInfo& prop, std::int32_t value) {
    for (const auto& ident : prop.Idents)
        if (ident.Value == value) return std::string(ident.Name);
    return std::to_string(value);
}

Json PropertyValue(const TPropertyAt& at) {
    const TPropInfo& prop = *at.Prop;
    void* owner = at.Owner.Object;
    switch (prop.Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkCharset:
            return prop.GetOrd(owner);
        case TPropKind::pkColor:
            // The cast keeps the 32 bits and drops the sign: a stored -16777211 is written as
            // 4278190085.
            return static_cast<std::uint32_t>(prop.GetOrd(owner));
        case TPropKind::pkBoolean:
            return prop.GetOrd(owner) != 0;
        case TPropKind::pkEnumeration:
            return IdentOf(prop, prop.GetOrd(owner));
        case TPropKind::pkSet: {
            Json members = Json::array();
            const auto bits = static_cast<std::uint32_t>(prop.GetOrd(owner));
            // An ident's Value is a bit number here, so it has to be below 32. Bits 5 (binary 101)
            // give the names with the values 0 and 2, in table order.
            for (const auto& ident : prop.Idents)
                if (bits & (1u << ident.Value)) members.push_back(std::string(ident.Name));
            return members;
        }
        case TPropKind::pkText:
        case TPropKind::pkCommaList:
            return prop.GetText(owner);
        case TPropKind::pkObject:
            return PropertiesJson(prop.Nested(owner));
        case TPropKind::pkPicture:
            break;
    }
    return nullptr;
}

// Both bounds are inclusive, and 64 bits wide so that the largest unsigned colour and a negative
// integer fit the same type.
struct Range {
    std::int64_t Low, High;
};

// The numbers a property of an ordinal kind can store.
std::optional<Range> RangeOf(const TPropInfo& prop) {
    switch (prop.Kind) {
        // The range the property table gives for people (Interval is never negative).
        case TPropKind::pkInteger:
            return Range{prop.Min, prop.Max};
        // As inspect prints them: the 32 bits unsigned.
        case TPropKind::pkColor:
            return Range{0, std::numeric_limits<std::uint32_t>::max()};
        case TPropKind::pkCharset:
            return Range{0, 255};
        case TPropKind::pkBoolean:
            return Range{0, 1};
        // The other kinds take no number, and NumberText refuses one on getting no range.
        default:
            return std::nullopt;
    }
}

// A value named in a message: never the dump of a whole object or array.
std::string Shown(const Input& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    const std::string dump = value.dump();
    // A dump of up to 64 bytes is shown whole; a longer one is its first 60 bytes and three dots.
    return dump.size() <= 64 ? dump : dump.substr(0, 60) + "...";
}

// The number as the property stores it, refused when out of its range.
std::string NumberText(const TPropInfo& prop, const Input& value, const std::string& path) {
    const auto range = RangeOf(prop);
    if (!range) throw Exception(path + ": " + Shown(value) + " is no value for this setting");
    const bool inRange =
        value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(range->High)
        : value.is_number_integer()
            ? value.get<std::int64_t>() >= range->Low && value.get<std::int64_t>() <= range->High
            : false;
    if (!inRange) {
        // This picks the message only, as the value is refused either way. For a charset, 12.5 "is
        // not an integer", while 1e3, which the parser holds as a float, lies above 255 and "is
        // out of range (0..255)".
        const bool whole = !value.is_number_float() || value.get<double>() < double(range->Low) ||
                           value.get<double>() > double(range->High);
        throw Exception(path + ": " + Shown(value) +
                        (whole ? " is out of range (" + std::to_string(range->Low) + ".." +
                                     std::to_string(range->High) + ")"
                               : " is not an integer"));
    }
    const std::int64_t number = value.is_number_unsigned()
                                    ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                    : value.get<std::int64_t>();
    if (prop.Kind == TPropKind::pkColor) {
        char hex[16];
        // The same 32 bits in hex: 255 becomes $000000FF. With the terminator that takes 10 of the
        // 16 bytes.
        std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(number));
        return hex;
    }
    return std::to_string(number);
}

// The text SetPropertyText takes for a JSON value of the property's kind.
std::string ValueText(const TPropInfo& prop, const Input& value, const std::string& path) {
    // Booleans and strings pass whatever the property's kind is; of the plain values, only numbers
    // are checked against it here.
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return NumberText(prop, value, path);
    if (value.is_array()) {
        std::string text = "[";
        for (const auto& member : value) {
            if (!member.is_string()) throw Exception(path + ": set members must be names");
            // Text longer than the opening bracket means that a member is already there: the names
            // a and b give [a,b], an empty array gives [].
            if (text.size() > 1) text += ',';
            text += member.get_ref<const std::string&>();
        }
        return text + "]";
    }
    throw Exception(path + ": " + Shown(value) + " is no value for this setting");
}

// Calls itself for nested objects with a longer prefix ("TextFont." for the members of TextFont),
// while root stays the same because paths are resolved from the top. Members are set one by one,
// so an exception leaves the earlier ones changed.
void Apply(TObjectRef root, const Input& json, const std::string& prefix,
           bool (*skip)(std::string_view)) {
    if (!json.is_object())
        throw Exception((prefix.empty() ? "settings" : prefix) + ": expected an object");
    for (const auto& [name, value] : json.items()) {
        const std::string path = prefix + name;
        // Asked before the lookup, so a skipped name need not be in the property table. Skipping
        // an object's path skips all its members.
        if (skip(path)) continue;
        const TPropertyAt at = ResolvePropertyPath(root, path);
        // Derived values (the font's size from its height) follow the stored ones.
        if (!at.Prop->Stored) continue;
        if (at.Prop->Kind == TPropKind::pkObject) {
            Apply(root, value, path + ".", skip);
            continue;
        }
        SetPropertyText(at, ValueText(*at.Prop, value, path));
    }
}

}  // namespace

// Derived properties are written too, not only the stored ones, which is why Apply has to pass
// over them when the same document is read back.
Json PropertiesJson(TObjectRef object) {
    Json json = Json::object();
    for (const TPropInfo& prop : object.Class->Properties)
        json[std::string(prop.Name)] = PropertyValue({object, &prop});
    return json;
}

Input ParseSettingsJson(std::string_view text) {
    // The parser keeps its own stack, but every walk of the value afterwards recurses.
    const Input::parser_callback_t depthLimit = [](int depth, Input::parse_event_t event, Input&) {
        // The outermost object or array starts at depth 0, so 32 levels pass and the 33rd throws.
        if ((event == Input::parse_event_t::object_start ||
             event == Input::parse_event_t::array_start) &&
            depth >= kSettingsJsonDepth)
            throw Exception("nested deeper than " + std::to_string(kSettingsJsonDepth) + " levels");
        return true;
    };
    try {
        return Input::parse(text, depthLimit);
    } catch (const Input::exception& e) {
        // The library's base exception covers numbers too large for a double, such as 1e999, as
        // well as syntax errors.
        throw Exception(std::string("not valid JSON (") + e.what() + ")");
    }
}

void ApplySettingsJson(TSSFileLocations& settings, const Input& json,
                       bool (*skip)(std::string_view name)) {
    // A member called "Settings" is the only mark of a whole document, so the settings record must
    // not get a property of that name. Anything but an object goes on to Apply, which refuses it.
    const bool whole = json.is_object() && json.contains("Settings");
    Apply(settings.Ref(), whole ? json.at("Settings") : json, "", skip);
}
