#pragma once
#include <string>

// Puts the content block of the saver file `oldPath` behind `program` (the tolvex program
// beside this tool when empty) and writes the result to `output`: the items byte for byte,
// the settings with every offset moved by the difference in the programs' lengths, then a
// new trailer. Throws Exception when the old file has no readable content or an item lies
// outside its content block.
void ImportSaverFile(const std::string& oldPath, const std::string& output,
                     const std::string& program);
