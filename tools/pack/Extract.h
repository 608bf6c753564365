#pragma once
#include <ostream>
#include <string>

// Writes what the saver file `path` holds into the folder `dir`: the pictures as 001.jpg or
// 001.bmp and so on in show order with settings.json (the settings as `inspect` prints them)
// beside them, the logo in logo/, the sound items in sounds/ and the flash items in flash/
// under their stored names made safe and visible (the last part of the name only, leading
// dots and control bytes as "_", a name taken twice numbered, at most 255 bytes). An item
// that several entries refer to is written once; items that share part of their bytes are
// refused ("overlaps other items"), and all written is at most the content block's size
// (settings.json aside). Only new files are made: a folder that already holds files is
// refused unless `force`, and then no name may be taken. `listing` gets one line per file
// written. Throws Exception, leaving nothing written, when an item cannot be read or written.
void ExtractSaverFile(const std::string& path, const std::string& dir, bool force,
                      std::ostream& listing);
