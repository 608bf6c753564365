#pragma once
#include <string>

#include "SaverTarget.h"

// Puts the content block of the saver file `oldPath` behind `program` (the program for
// `target` beside this tool when empty) and writes the result to SaverFileName(output,
// target), which it returns: the items byte for byte, the settings with every offset moved by
// the difference in the programs' lengths, then a new trailer. Throws Exception when the old
// file has no readable content, an item lies outside its content block, or, for Windows, a
// sound is of a kind Windows does not play.
std::string ImportSaverFile(const std::string& oldPath, const std::string& output,
                            const std::string& program, SaverTarget target = SaverTarget::Linux);
