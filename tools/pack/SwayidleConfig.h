#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// swayidle's own configuration: the first that exists of $XDG_CONFIG_HOME/swayidle/config
// (~/.config/swayidle/config when that is unset or empty), ~/.swayidle/config and the system's
// /etc/swayidle/config. One event a line, split into words as a shell would (quotes,
// backslashes and $ expansion), each command then run through `sh -c`. Our entry is a line
//   timeout SECONDS "'/the/saver' /s"
// with the saver's canonical path quoted for both: single quotes for the shell, then double
// quotes for swayidle's split.

inline constexpr int kDefaultIdleSeconds = 600;

// The line (without its end) that starts the saver at `saverPath` after `idleSeconds`.
// Throws for a path with a control character or a line break, which no line can carry.
std::string SwayidleEntry(const std::string& saverPath, int idleSeconds);

// `config` with the entry for `saverPath` at `idleSeconds`. One saver of ours starts on idle:
// the first entry of that saver, or of another that `isSaver` takes for one of ours, is changed
// in place and the others go, their savers named in `displaced`; without any, the entry is
// added at the end. Every other line stays as it was.
std::string WithSwayidleEntry(const std::string& config, const std::string& saverPath,
                              int idleSeconds,
                              const std::function<bool(const std::string&)>& isSaver = {},
                              std::vector<std::string>* displaced = nullptr);
// `config` without the entries for `saverPath`.
std::string WithoutSwayidleEntry(const std::string& config, const std::string& saverPath);

// The same on the file swayidle reads, written through a new file renamed over it (a link
// there is replaced, not written through) and keeping its mode; each tells on `log` what it
// did. Registering takes the place of another saver of ours (a file holding a slideshow)
// that swayidle starts, and says so. When that file is the system's, the user's own is made from it
// and the log says so; when there is none, the user's own is made (~/.swayidle/config when
// XDG_CONFIG_HOME is set but empty: swayidle then skips ~/.config). Registering what is there, or
// removing what is not, changes nothing.
void RegisterWithSwayidle(const std::string& saverFile, int idleSeconds, std::ostream& log);
void UnregisterFromSwayidle(const std::string& saverFile, std::ostream& log);
