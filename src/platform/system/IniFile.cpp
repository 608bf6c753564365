#include "platform/system/IniFile.h"

#include "platform/system/FileKind.h"
#include "platform/system/FileReplace.h"
#include "platform/system/IniText.h"
#include "platform/system/Stream.h"
#include "platform/system/TextCodecs.h"

namespace {

// Settings files are a few lines; anything far larger is not one of ours.
constexpr std::uint64_t MaxIniBytes = 1 << 20;

// The file's text; empty when it is missing, nothing when it cannot be read.
std::optional<std::string> LoadIni(const std::string& file, TLinks links) {
    const TFileKind kind = FileKindOf(file);
    if (kind == TFileKind::Missing) return std::string();
    // The reader's refusal, which names the file, goes to the caller: a link is no unreadable
    // file to be taken as empty.
    if (kind == TFileKind::Link && links == TLinks::Refuse)
        return ReadWholeFile(file, MaxIniBytes, links);
    try {
        // A FIFO or a device in the file's place is refused, never waited on.
        return ReadWholeFile(file, MaxIniBytes, links);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> IniReadString(const std::string& file, const std::string& section,
                                         const std::string& key, TLinks links) {
    const auto text = LoadIni(file, links);
    if (!text) return std::nullopt;
    return IniTextValue(*text, section, key);
}

std::int32_t IniReadInteger(const std::string& file, const std::string& section,
                            const std::string& key, std::int32_t fallback, TLinks links) {
    const auto value = IniReadString(file, section, key, links);
    return value ? StrToIntDef(*value, fallback) : fallback;
}

bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    // What we write is data: a line break or "=" would make other lines or keys of it.
    const auto breaksLines = [](const std::string& s) {
        return s.find_first_of("\r\n") != std::string::npos;
    };
    if (breaksLines(section) || breaksLines(key) || breaksLines(value) ||
        key.find('=') != std::string::npos || section.find(']') != std::string::npos)
        return false;
    const TFileKind kind = FileKindOf(file);
    const bool exists = kind != TFileKind::Missing;
    // A link is replaced by a file of our own: its target may be anyone's file.
    const bool link = kind == TFileKind::Link;
    // A file the user may not write is refused, not replaced by a new one beside it.
    if (exists && !link && (kind != TFileKind::Regular || !MayWriteFile(file))) return false;
    try {
        // A file we cannot read would be lost by writing it anew.
        const auto text = link ? std::optional<std::string>("") : LoadIni(file, TLinks::Refuse);
        if (!text) return false;
        const std::string edited = IniTextWithValue(*text, section, key, value);
        if (exists && !link && edited == *text) return true;
        ReplaceFile(file, edited);
        return true;
    } catch (const Exception&) {
        return false;
    }
}
