#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/FileHandle.h"

// Writing a file in a folder where someone else may have put a link in its place (a saver's
// folder, a project out of an archive, the user's own settings): the bytes go into a new file
// made exclusively in the same folder, are flushed to disk, and the new file is renamed over
// the name. A link at the name is replaced, its target never opened for writing; a failure at
// any point leaves what stood at the name whole and no new file behind.

// The mode the written file gets (Windows keeps no such mode: there it is not used).
struct TReplaceMode {
    // For a file made where no regular file stood; none: 0666 less the umask, as for any file.
    std::optional<std::filesystem::perms> New;
    // `New` even over a regular file (a saver must stay runnable); otherwise a regular file
    // replaced passes on its mode, and its owner when root writes, and a link replaced the
    // permissions of the regular file it leads to.
    bool Always = false;
};

class TFileReplacement {
  public:
    // Throws Exception naming `target` when it is a folder or nothing can be made beside it.
    explicit TFileReplacement(std::string target, TReplaceMode mode = {});
    // Takes the new file away again unless Commit ran.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Throws Exception naming the target.
    void Write(std::string_view bytes);
    // Puts the new file in the target's place; throws Exception naming the target.
    void Commit();

  private:
    std::string target_;
    std::string temporary_;
    std::optional<std::filesystem::perms> mode_;  // given at Commit; none: as it was made
    int owner_ = -1, group_ = -1;                 // given at Commit when known
    TFileHandle file_;
};

// The whole file at once, as above.
void ReplaceFile(const std::string& target, std::string_view bytes, TReplaceMode mode = {});
