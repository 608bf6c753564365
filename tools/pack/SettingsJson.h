#pragma once
#include <nlohmann/json.hpp>

#include "content/PropertyTable.h"
#include "content/SettingsRecord.h"

// An object's properties as JSON, in declared order: numbers, flags as true/false,
// enumerations by name, sets as arrays of names, texts and comma lists as text, nested
// objects as objects. This is the form `inspect` prints the settings in.
nlohmann::ordered_json PropertiesJson(TObjectRef object);

// Settings files nest an object or two; anything deeper is refused while it is parsed.
inline constexpr int kSettingsJsonDepth = 32;

// The JSON text of a settings file. Keys are looked up by name, not kept in file order: a file
// of many keys parses in time linear in its size. Throws Exception on invalid JSON, on nesting
// deeper than kSettingsJsonDepth and on numbers JSON cannot hold.
nlohmann::json ParseSettingsJson(std::string_view text);

// The inverse of PropertiesJson for the settings record: every member of `json` (the settings
// object, or a whole `inspect` document holding one under "Settings") is set by name. Members
// that `skip` accepts are left alone. Throws Exception naming the property on a bad value, and
// with its range on a number the property cannot hold.
void ApplySettingsJson(TSSFileLocations& settings, const nlohmann::json& json,
                       bool (*skip)(std::string_view name));
