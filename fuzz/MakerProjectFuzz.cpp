// Treats the input as a maker project folder: settings.json, pictures.txt, sounds.txt and
// logo.txt in this order, separated by lines "====" (a file the input does not reach is
// missing; a part that is just "<dir>" is a folder of that name). Opening it gives a project
// or an Exception naming what is wrong; anything else aborts.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "MakerProject.h"
#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 4> kFiles = {"settings.json", "pictures.txt", "sounds.txt",
                                               "logo.txt"};
constexpr std::string_view kSeparator = "\n====\n";

// One folder for the whole run, emptied before each input.
struct ScratchFolder {
    fs::path Path;
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/maker-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        Path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(Path, error);
    }
};

void Write(const fs::path& file, std::string_view bytes) {
    if (bytes == "<dir>") {
        fs::create_directory(file);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch;
    const fs::path& folder = scratch.Path;
    for (const char* name : kFiles) fs::remove_all(folder / name);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < kFiles.size() && !rest.empty(); ++i) {
        const std::size_t end = rest.find(kSeparator);
        Write(folder / kFiles[i], rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + kSeparator.size());
    }
    try {
        const MakerProject project = MakerProject::Open(folder.string());
        for (const auto& picture : project.Pictures)
            if (picture.Path.empty()) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
