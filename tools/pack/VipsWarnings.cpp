/*
 * Collects glib's "VIPS" warnings and messages in one list that all threads share under a mutex,
 * each tagged with the path its own thread has in scope; taking the list empties it.
 */
#include "VipsWarnings.h"

#include <glib.h>

#include <mutex>
#include <utility>

namespace {

// Points at the caller's string, not a copy, so that string must outlive the TCurrentFile that
// names it.
thread_local const std::string* current = nullptr;

std::mutex kept_mutex;
std::vector<TVipsWarning> kept;

void Keep(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const std::lock_guard lock(kept_mutex);
    kept.push_back({current ? *current : std::string(), std::move(text)});
}

}  // namespace

void InstallVipsWarnings() {
    // Information and debugging messages stay with glib, which shows them only when asked.
    g_log_set_handler("VIPS",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), Keep,
                      nullptr);
}

// Scopes nest: the outer path comes back when the inner one ends, so they must end in reverse
// order on the thread that made them.
TCurrentFile::TCurrentFile(const std::string& path) : previous_(current) { current = &path; }
TCurrentFile::~TCurrentFile() { current = previous_; }

std::vector<TVipsWarning> TakeVipsWarnings() {
    const std::lock_guard lock(kept_mutex);
    return std::exchange(kept, {});
}
