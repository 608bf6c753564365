#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A file made by TOutputFolder, written through its descriptor.
class TNewFile {
  public:
    TNewFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;
    void Write(std::string_view bytes);

  private:
    int fd_;
    std::string path_;
};

// The folder extract writes into, holding only files it made itself. A missing folder is
// filled through a fresh hidden folder beside it, renamed into place by Commit; an existing
// one is written into directly, and when it already holds files only with `force`. Files are
// created exclusively and never through a link. Without Commit, everything written is removed
// again.
class TOutputFolder {
  public:
    TOutputFolder(const std::string& dir, bool force);
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    // Throws Exception naming the first path (relative, "folder/name") already taken.
    void CheckFree(const std::vector<std::string>& paths) const;
    // `name` in the subfolder `folder` ("" for the folder itself), made here and now.
    TNewFile Create(const std::string& folder, const std::string& name);
    void Commit();

  private:
    int Subfolder(const std::string& folder);

    std::string dir_;
    std::string fresh_;  // the hidden folder being filled, when there is one
    int root_ = -1;
    std::unordered_map<std::string, int> folders_;
    std::vector<std::string> madeFolders_;
    std::vector<std::string> madeFiles_;
    bool committed_ = false;
};
