#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/system/Errors.h"

namespace fs = std::filesystem;

namespace {

// Removes the temporary file unless the build got to its end.
class TemporaryFile {
  public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& Path() const { return path_; }
    void MoveTo(const fs::path& target) {
        fs::rename(path_, target);
        kept_ = true;
    }

  private:
    fs::path path_;
    bool kept_ = false;
};

}  // namespace

void WriteOutputFile(const std::string& output, const std::function<void(std::ostream&)>& write,
                     fs::perms mode) {
    const fs::path target(output);
    std::error_code error;
    if (fs::is_directory(target, error)) throw Exception(output + ": is a directory");
    std::string hidden = target.filename().string();
    hidden.insert(0, 1, '.');
    hidden += ".tmp";
    TemporaryFile temporary(target.parent_path() / hidden);
    {
        std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
        // The temporary file is ours; the user knows the output by the name they gave.
        if (!out) throw Exception(output + ": " + std::strerror(errno));
        write(out);
        out.flush();
        if (!out) throw Exception(output + ": write error");
    }
    try {
        fs::permissions(temporary.Path(), mode);
        temporary.MoveTo(target);
    } catch (const fs::filesystem_error& e) {
        throw Exception(output + ": " + e.code().message());
    }
}
