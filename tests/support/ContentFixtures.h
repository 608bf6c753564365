#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A file holding the given bytes in a directory of its own, so that what a program keeps
// beside itself stays private to the test; both are removed when this ends.
class TTempFile {
  public:
    explicit TTempFile(std::string_view bytes);
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return path_; }
    const std::string& Directory() const { return directory_; }

  private:
    std::string directory_;
    std::string path_;
};

// Component stream bytes put together by hand, never through the tag table that the reader
// and the writer share, so that a mistake the two make alike shows. Callers write the tag
// numbers and flag bits out where they use them.
namespace hand {

std::string Byte(int value);
// `width` bytes of `value`, least significant first.
std::string Le(std::int64_t value, int width);
// A length byte, then the bytes.
std::string Short(std::string_view bytes);
// A 4-byte count of `unit`-byte units, then the bytes.
std::string Counted(std::string_view bytes, int unit = 1);
// A tag byte, then its payload.
std::string Value(int tag, std::string_view payload = {});
// A property: its name (path), then its value.
std::string Prop(std::string_view path, std::string_view value);
// "TPF0", `className`, an empty component name, `props`, the 0 that ends them and an empty
// child list.
std::string Stream(std::string_view className, std::string_view props);

}  // namespace hand

// A small JPEG file (a colour gradient).
std::string SmallJpeg(int width = 16, int height = 8);
