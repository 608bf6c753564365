#pragma once
#include <nlohmann/json.hpp>

#include "content/PropertyTable.h"
#include "content/uGlobals.h"

// An object's properties as JSON, in declared order: numbers, flags as true/false,
// enumerations by name, sets as arrays of names, texts and comma lists as text, nested
// objects as objects. This is the form `inspect` prints the settings in.
nlohmann::ordered_json PropertiesJson(TObjectRef object);

// The inverse for the settings record: every member of `json` (the settings object, or a
// whole `inspect` document holding one under "Settings") is set by name. Members that
// `skip` accepts are left alone. Throws Exception naming the property on a bad value.
void ApplySettingsJson(TSSFileLocations& settings, const nlohmann::ordered_json& json,
                       bool (*skip)(std::string_view name));
