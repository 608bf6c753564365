#include "SettingsJson.h"

#include <cstdio>

#include "platform/system/Errors.h"

using Json = nlohmann::ordered_json;

namespace {

Json PropertyValue(const TPropertyAt& at);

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
            return static_cast<std::uint32_t>(prop.GetOrd(owner));
        case TPropKind::pkBoolean:
            return prop.GetOrd(owner) != 0;
        case TPropKind::pkEnumeration:
            return IdentOf(prop, prop.GetOrd(owner));
        case TPropKind::pkSet: {
            Json members = Json::array();
            const auto bits = static_cast<std::uint32_t>(prop.GetOrd(owner));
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

// The text SetPropertyText takes for a JSON value of the property's kind.
std::string ValueText(const TPropInfo& prop, const Json& value, const std::string& path) {
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer() && prop.Kind == TPropKind::pkColor) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(value.get<std::int64_t>()));
        return hex;
    }
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_array()) {
        std::string text = "[";
        for (const auto& member : value) {
            if (!member.is_string()) throw Exception(path + ": set members must be names");
            if (text.size() > 1) text += ',';
            text += member.get_ref<const std::string&>();
        }
        return text + "]";
    }
    throw Exception(path + ": " + value.dump() + " is no value for this setting");
}

void Apply(TObjectRef root, const Json& json, const std::string& prefix,
           bool (*skip)(std::string_view)) {
    if (!json.is_object())
        throw Exception((prefix.empty() ? "settings" : prefix) + ": expected an object");
    for (const auto& [name, value] : json.items()) {
        const std::string path = prefix + name;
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

Json PropertiesJson(TObjectRef object) {
    Json json = Json::object();
    for (const TPropInfo& prop : object.Class->Properties)
        json[std::string(prop.Name)] = PropertyValue({object, &prop});
    return json;
}

void ApplySettingsJson(TSSFileLocations& settings, const Json& json,
                       bool (*skip)(std::string_view name)) {
    const bool whole = json.is_object() && json.contains("Settings");
    Apply(settings.Ref(), whole ? json["Settings"] : json, "", skip);
}
