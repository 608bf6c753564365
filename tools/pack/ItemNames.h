#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// The longest name a Linux file system takes, in bytes.
inline constexpr std::size_t kMaxFileName = 255;

// A stored item name as a file name: the last part only (nothing when that is empty, "." or
// ".."), control bytes as "_", leading dots as "_" so that no item hides or lands on a
// dotfile, and shortened to kMaxFileName bytes keeping a short extension.
std::string VisibleFileName(std::string_view storedName, std::string_view fallback);

// `name` cut to `limit` bytes at a character boundary, its extension kept when short.
std::string ShortenedName(std::string_view name, std::size_t limit = kMaxFileName);

// Names handed out in one folder, each once: a name taken before comes back as "2-name",
// "3-name" and so on. The count per name goes on from where it stopped, so that many items
// of one name take linear time.
class TNameClaims {
  public:
    // Marks a name as taken without handing it out (a file already in the folder).
    void Reserve(std::string name) { used_.insert(std::move(name)); }
    std::string Claim(const std::string& name);

  private:
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, int> next_;
};
