#pragma once
#include <string>
#include <string_view>

// Files kept beside the program: the mute setting ("mute" in section "Setup" of
// "CONTROL.INI"), which the dialog writes and the saver reads, and the dialog's language file.

// `name` in the directory of `programFile`.
std::string BesideProgram(const std::string& programFile, std::string_view name);

std::string MuteSettingFile(const std::string& programFile);
// Any non-zero integer mutes; a missing file, key or number gives `fallback`. The file, which
// the dialog writes back, is not read through a link: one throws Exception naming the file.
bool ReadMuteSetting(const std::string& programFile, bool fallback);
// Writes "1" or "0", keeping the rest of the file; false when it cannot be written.
bool WriteMuteSetting(const std::string& programFile, bool muted);
