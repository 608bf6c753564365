#pragma once
#include <nlohmann/json.hpp>
#include <string>

// What a saver file holds, as JSON with the keys in a fixed order. Throws Exception with
// the reader's message when the trailer or the settings cannot be read.
nlohmann::ordered_json DescribeSaverFile(const std::string& path);
