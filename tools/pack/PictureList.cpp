/*
 * Lists the picture files of a folder, chosen by extension, in natural name order or by date
 * taken. PicturesInFolder lets Collect walk the folders and append to one shared vector, each
 * folder's files sorted by name before they go in. For ByDate it then dates each entry and sorts
 * the whole vector again. The name sort has to come first, because the stable date sort relies on
 * it for ties.
 */
#include "PictureList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "PictureFile.h"
#include "platform/system/Errors.h"
#include "platform/system/TextCodecs.h"

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPictureName(const fs::path& path) {
    static constexpr std::string_view kExtensions[] = {".jpg",  ".jpeg", ".jpe",  ".png",
                                                       ".webp", ".heic", ".heif", ".avif",
                                                       ".tif",  ".tiff", ".gif",  ".bmp"};
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](std::string_view known) { return SameText(known, ext); });
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Leading zeros do not count; the longer run of the rest is the larger number.
            const std::size_t startA = i, startB = j;
            while (i < a.size() && IsDigit(a[i])) ++i;
            while (j < b.size() && IsDigit(b[j])) ++j;
            // The digits stay text, so a run of any length compares without overflow. "img010"
            // against "img9" becomes "10" against "9": two digits beat one, and img9 comes first.
            std::string_view x = a.substr(startA, i - startA), y = b.substr(startB, j - startB);
            // A run of zeros alone gives npos, which min cuts to the run's length, so "000" and
            // "0" both end up empty and equal.
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            continue;
        }
        // Without the cast, a byte above 127 could reach tolower as a negative number, which is
        // undefined.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i, ++j;
    }
    // At least one name is used up here, so the shorter remainder wins: "a" before "a1".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Names alike to this order still get a fixed one.
    return a < b;
}

namespace {

struct Entry {
    std::string name, path, date;
};

// Depth first, a folder's own pictures before its subfolders; the pictures of one folder
// in natural name order.
void Collect(const fs::path& dir, bool recursive, std::vector<Entry>& entries, bool* hasSubfolders,
             int depth) {
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) throw Exception(dir.string() + ": " + error.message());
    std::vector<Entry> files;
    std::vector<std::string> folders;
    for (const auto& item : it) {
        const std::string name = item.path().filename().string();
        if (name.starts_with('.')) continue;
        // Links to folders are not followed: a loop of them would never end.
        if (item.is_directory(error) && !item.is_symlink(error)) {
            // Only ever set to true, so the caller starts it at false. Hidden folders were skipped
            // above and do not count.
            if (hasSubfolders) *hasSubfolders = true;
            folders.push_back(item.path().string());
            continue;
        }
        // A link to a picture file counts, since is_regular_file follows it; a broken link is
        // passed over.
        if (!IsPictureName(item.path()) || !item.is_regular_file(error)) continue;
        files.push_back({name, item.path().string(), {}});
    }
    std::sort(files.begin(), files.end(),
              [](const Entry& x, const Entry& y) { return NaturalLess(x.name, y.name); });
    std::move(files.begin(), files.end(), std::back_inserter(entries));
    // A folder 32 levels down still gives its own pictures, but nothing below it is entered.
    if (!recursive || depth >= 32) return;
    std::sort(folders.begin(), folders.end(), [](const std::string& x, const std::string& y) {
        return NaturalLess(fs::path(x).filename().string(), fs::path(y).filename().string());
    });
    for (const auto& folder : folders) Collect(folder, true, entries, nullptr, depth + 1);
}

}  // namespace

std::vector<std::string> PicturesInFolder(const std::string& dir, PictureOrder order,
                                          bool recursive, bool* hasSubfolders) {
    std::vector<Entry> entries;
    Collect(dir, recursive, entries, hasSubfolders, 0);
    if (order == PictureOrder::ByDate) {
        // Read once per entry beforehand, since DateTaken opens the file and a comparison would
        // repeat that many times.
        for (auto& entry : entries) entry.date = DateTaken(entry.path);
        // Comparing as text works because the fields run from year to second at fixed width. An
        // empty date, from a file that cannot be examined, sorts first.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& x, const Entry& y) { return x.date < y.date; });
    }
    std::vector<std::string> paths;
    for (auto& entry : entries) paths.push_back(std::move(entry.path));
    return paths;
}
