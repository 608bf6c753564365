#include "platform/system/IniFile.h"

// Values are bytes; the callers decide their encoding.
#define SI_NO_CONVERSION
// Debian keeps the template bodies behind this switch; this is the only file that includes it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Stream.h"
#include "platform/system/Text.h"

namespace {

// Settings files are a few lines; anything far larger is not one of ours.
constexpr std::uint64_t MaxIniBytes = 1 << 20;

enum class Load { Missing, Loaded, Failed };

Load LoadIni(const std::string& file, CSimpleIniA& ini) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return error ? Load::Failed : Load::Missing;
    std::string data;
    try {
        // A FIFO or a device in the file's place is refused, never waited on.
        data = ReadWholeFile(file, MaxIniBytes);
    } catch (const Exception&) {
        return Load::Failed;
    }
    return ini.LoadData(data) < 0 ? Load::Failed : Load::Loaded;
}

}  // namespace

std::optional<std::string> IniReadString(const std::string& file, const std::string& section,
                                         const std::string& key) {
    CSimpleIniA ini;
    if (LoadIni(file, ini) != Load::Loaded) return std::nullopt;
    const char* value = ini.GetValue(section.c_str(), key.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::int32_t IniReadInteger(const std::string& file, const std::string& section,
                            const std::string& key, std::int32_t fallback) {
    const auto value = IniReadString(file, section, key);
    return value ? StrToIntDef(*value, fallback) : fallback;
}

bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    CSimpleIniA ini;
    // "key=value", as the private-profile routines write it and other readers expect.
    ini.SetSpaces(false);
    // A file we cannot read would be lost by writing it anew.
    if (LoadIni(file, ini) == Load::Failed) return false;
    if (ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0) return false;
    std::string text;
    if (ini.Save(text) < 0) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}
