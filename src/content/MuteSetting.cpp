/*
 * Keeps the mute flag in an INI file located from the program's path, with reader and writer
 * sharing one path function.
 */
#include "content/MuteSetting.h"

#include "content/SettingsRecord.h"
#include "platform/system/IniFile.h"
#include "platform/system/Paths.h"

std::string BesideProgram(const std::string& programFile, std::string_view name) {
    return JoinDirFile(FolderOf(programFile), name);
}

std::string MuteSettingFile(const std::string& programFile) {
    return BesideProgram(programFile, "CONTROL.INI");
}

bool ReadMuteSetting(const std::string& programFile, bool fallback) {
    // The fallback travels as 1 or 0, so the comparison turns it back into the same flag.
    return IniReadInteger(MuteSettingFile(programFile), "Setup", "mute", fallback ? 1 : 0) != 0;
}

bool WriteMuteSetting(const std::string& programFile, bool muted) {
    return IniWriteString(MuteSettingFile(programFile), "Setup", "mute", muted ? "1" : "0");
}
