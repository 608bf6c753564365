/*
 * Makes raw input for tests: a temporary file that lasts as long as its object, and component
 * stream bytes joined from small string builders. The builders nest: a Value result is passed to
 * Prop, Prop results are concatenated, and Stream wraps them.
 */
#include "support/ContentFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"
#include "platform/system/Paths.h"
#include "support/TestPictures.h"

TTempFile::TTempFile(std::string_view bytes) {
    namespace fs = std::filesystem;
    std::random_device random;
    // create_directory returns false for a name already taken, so directory_ stays empty and
    // another random name is tried.
    for (int attempt = 0; directory_.empty(); ++attempt) {
        if (attempt == 100) throw Exception("Cannot create a temporary directory");
        const std::string name = "tolvex-content-" + std::to_string(random());
        const fs::path dir = fs::temp_directory_path() / name;
        // The file keeps the directory's unique name: programs take guards by their file name.
        if (fs::create_directory(dir)) {
            directory_ = Utf8Of(dir);
            path_ = Utf8Of(dir / name);
        }
    }
    std::ofstream(PathOf(path_), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempFile::~TTempFile() {
    // With the error_code overload a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(directory_), ignored);
}

namespace hand {

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

std::string Le(std::int64_t value, int width) {
    std::string bytes;
    // The unsigned cast makes negative values come out in two's complement: -2 at width 2 gives FE
    // FF.
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Short(std::string_view bytes) {
    // The length must fit one byte: 300 would be written as 44.
    return Byte(static_cast<int>(bytes.size())).append(bytes);
}

std::string Counted(std::string_view bytes, int unit) {
    return Le(static_cast<std::int64_t>(bytes.size()) / unit, 4).append(bytes);
}

std::string Value(int tag, std::string_view payload) { return Byte(tag).append(payload); }

std::string Prop(std::string_view path, std::string_view value) {
    return Short(path).append(value);
}

std::string Stream(std::string_view className, std::string_view props) {
    return ("TPF0" + Short(className) + Short("")).append(props).append(2, '\0');
}

}  // namespace hand

std::string SmallJpeg(int width, int height) { return EncodeJpeg(*MakeGradient(width, height)); }
