#pragma once
#include <string>
#include <vector>

// libvips writes its warnings ("unknown EXIF resolution unit") straight to the terminal, naming
// no file. Once installed, they are kept instead, each with the file the thread was working on.
void InstallVipsWarnings();

// Names the file the calling thread works on while this lives.
class TCurrentFile {
  public:
    explicit TCurrentFile(const std::string& path);
    ~TCurrentFile();
    TCurrentFile(const TCurrentFile&) = delete;
    TCurrentFile& operator=(const TCurrentFile&) = delete;

  private:
    const std::string* previous_;
};

struct TVipsWarning {
    std::string File;  // empty when it came from none the tool was working on
    std::string Message;
};

// The warnings kept since the last call, in the order they came.
std::vector<TVipsWarning> TakeVipsWarnings();
