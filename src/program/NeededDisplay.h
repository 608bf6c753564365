#pragma once
#include <optional>
#include <string>
#include <vector>

// The display the mode `args` ask for needs: none (the password change), either (the
// saver), or X11 (the preview, the dialog and a daemon's window are X11 windows by nature,
// which a Wayland session offers only through XWayland).
enum class TDisplayNeed { None, Any, X11 };
TDisplayNeed DisplayNeed(const std::vector<std::string>& args);

// Why that mode cannot run on the displays the environment names (each null when unset), or
// nothing. For the saver the back end tells when neither display connects.
std::optional<std::string> MissingDisplay(const std::vector<std::string>& args,
                                          const char* waylandDisplay, const char* x11Display);
