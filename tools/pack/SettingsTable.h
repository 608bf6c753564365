#pragma once
#include <ostream>
#include <string>

// Every setting of a saver file with its type, the value a new saver file gets, the values it
// accepts and what it does, from the property table: as aligned text, or as manual-page
// markup for `man`.
void PrintSettingsTable(std::ostream& out, bool man);

// The setting path nearest to a mistyped `name` ("Colour" gives "TextFont.Color"), or empty.
std::string NearestSetting(const std::string& name);
