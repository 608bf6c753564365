#include "platform/system/IniFile.h"

// Values are bytes; the callers decide their encoding.
#define SI_NO_CONVERSION
// Debian keeps the template bodies behind this switch; this is the only file that includes it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Text.h"

namespace {

// Settings files are a few lines; anything far larger is not one of ours.
constexpr std::streamoff MaxIniBytes = 1 << 20;

enum class Load { Missing, Loaded, Failed };

Load LoadIni(const std::string& file, CSimpleIniA& ini) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return error ? Load::Failed : Load::Missing;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Load::Failed;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > MaxIniBytes) return Load::Failed;
    in.seekg(0);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!in.read(data.data(), size)) return Load::Failed;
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
