#pragma once
#include <cstddef>
#include <ostream>
#include <string>

// Writes what a saver file holds to `out` as indented JSON with the keys in a fixed order,
// entry by entry. Throws Exception with the reader's message, before writing anything,
// when the trailer or the settings cannot be read. Returns how many picture and logo
// streams it read: entries naming the same offset share one reading.
std::size_t DescribeSaverFile(const std::string& path, std::ostream& out);
