#pragma once
#include <string>

// What stands at a name, a link there not followed (a symbolic link, or a reparse point
// such as a junction on Windows). Anything that cannot be told is `Other`.
enum class TFileKind { Missing, Regular, Link, Directory, Other };
TFileKind FileKindOf(const std::string& path);

// Whether this user may write the regular file at `path` (Windows: it is not read-only).
bool MayWriteFile(const std::string& path);
