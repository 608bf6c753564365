#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/FileHandle.h"

// A file being written, closed when the object goes.
class TFileWriter {
  public:
    TFileWriter(TFileHandle file, std::string path)
        : file_(std::move(file)), path_(std::move(path)) {}
    TFileWriter(TFileWriter&&) noexcept = default;
    TFileWriter& operator=(TFileWriter&&) = delete;

    // Writes every byte or throws Exception("Cannot write file %s").
    void Write(const void* data, std::size_t size);

  private:
    TFileHandle file_;
    std::string path_;
};

// A directory of our own under $TMPDIR or /tmp (Windows: %TEMP%), which only this user may
// enter, removed with everything in it when the object goes, or at exit when the program
// ends without unwinding. Its owner's mark (StaleDirectories.h) stays locked while it lives.
// Files are made directly inside it and never through a link, so nothing planted in a shared
// temporary directory can redirect a write.
class TPrivateDirectory {
  public:
    // Made in the first of `bases` where it can be; throws
    // Exception("Cannot create a private directory in A (reason), B (reason)") when in none.
    explicit TPrivateDirectory(const std::vector<std::string>& bases = Bases());
    ~TPrivateDirectory();
    TPrivateDirectory(const TPrivateDirectory&) = delete;
    TPrivateDirectory& operator=(const TPrivateDirectory&) = delete;

    // Where they are made, in order: $TMPDIR when it is set, then /tmp; each with a
    // trailing "/" (Windows: the user's temporary folder, with its "\\"). One that is missing
    // or unusable is passed over.
    static std::vector<std::string> Bases();

    // With a trailing separator, ready for JoinDirFile.
    const std::string& Path() const { return path_; }

    // Creates or empties the file `name` (one path component) and opens it for writing;
    // throws Exception("Cannot create file %s") naming the whole path.
    TFileWriter Create(std::string_view name);
    // Deletes the file `name`; false when there was none or it cannot be deleted.
    bool Remove(std::string_view name);
    // Removes the directory with everything in it now; nothing can be made in it after.
    void RemoveAll();

  private:
    // Makes the directory in `base`; the reason it cannot, or nothing.
    std::optional<std::string> MakeIn(const std::string& base);

    std::string path_;
    TFileHandle dir_;
    TFileHandle mark_;
};
