#pragma once
#include <string>

// Writes what the saver file `path` holds into the folder `dir` (made when missing): the
// pictures as 001.jpg or 001.bmp and so on in show order, the sound and flash items under
// their stored names made safe (the last part of the name only, never outside `dir`, a
// name taken twice numbered), the logo as logo.jpg or logo.bmp and the settings as
// settings.json in the form `inspect` prints them. Throws Exception when an item cannot be
// read or written.
void ExtractSaverFile(const std::string& path, const std::string& dir);
