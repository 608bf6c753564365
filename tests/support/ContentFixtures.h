#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "content/ComponentWriter.h"

// A file in the temporary directory holding the given bytes, removed when this ends.
class TTempFile {
  public:
    explicit TTempFile(std::string_view bytes);
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A component stream of class `className` (empty component name, no children) whose
// properties `writeProperties` writes.
std::string ComponentStream(std::string_view className,
                            const std::function<void(TComponentWriter&)>& writeProperties);

// A small JPEG file (a colour gradient).
std::string SmallJpeg(int width = 16, int height = 8);
