#pragma once
#include <ostream>
#include <string>

enum class SaverDaemon { NoDaemon, XScreenSaver, Swayidle };

// Which screen-saver daemon runs for this user's session: XScreenSaver first, then swayidle.
SaverDaemon RunningDaemon();

// Makes `saverFile` the screen saver of `daemon` and tells on `log` what was done; throws
// Exception when no daemon runs or registering fails.
void UseAsScreenSaver(const std::string& saverFile, SaverDaemon daemon, std::ostream& log);
