/*
 * Deals with the program in front of a saver by target system: recognises it from its first bytes,
 * finds the default one relative to this executable's folder, and completes the output name.
 */
#include "SaverTarget.h"

#include <filesystem>

#include "platform/system/Stream.h"

namespace fs = std::filesystem;

const char* TargetName(SaverTarget target) {
    return target == SaverTarget::Windows ? "Windows" : "Linux";
}

std::optional<SaverTarget> ProgramSystem(std::string_view bytes) {
    if (bytes.starts_with("\x7F"
                          "ELF"))
        return SaverTarget::Linux;
    if (bytes.starts_with("MZ")) return SaverTarget::Windows;
    return std::nullopt;
}

std::string DefaultSaver(SaverTarget target) {
    const fs::path tools = fs::path(OwnExecutablePath()).parent_path();
    if (target == SaverTarget::Linux) return (tools / "tolvex").string();
    const fs::path installed = tools / ".." / "lib" / "tolvex" / "tolvex.scr";
    const fs::path built = tools / ".." / ".." / "build-windows" / "bin" / "tolvex.scr";
    std::error_code ignored;
    // The build tree wins only when the installed file is absent and the built one exists.
    const fs::path& found =
        !fs::exists(installed, ignored) && fs::exists(built, ignored) ? built : installed;
    return found.lexically_normal().string();
}

std::string SaverFileName(const std::string& output, SaverTarget target) {
    const fs::path path(output);
    // For Windows "show" becomes "show.scr", while "show.v2" already has an extension and stays.
    if (target != SaverTarget::Windows || !path.has_filename() || path.has_extension())
        return output;
    return output + ".scr";
}
