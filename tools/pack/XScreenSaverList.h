#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The program list of an XScreenSaver settings file ("~/.xscreensaver"): the value of its
// "programs:" line and the lines a "\" continues it onto, entries separated by "\n". The
// daemon reads the value with backslash escapes ("\\" is one backslash, "\n" ends an entry,
// "\" before a line end continues the line, "\" before any other character stands for it),
// then runs an entry's command with /bin/sh. Changes touch only the bytes of the entry they
// add or remove, so every other line, comment and entry stays as it was, in its order; an
// entry added and then removed gives back the bytes there were before.

// Whether `program` (the first word of an entry's command, unquoted as sh does) is the one.
using ProgramTest = std::function<bool(const std::string& program)>;

// The entry that runs `path` with -root under the name `name`, as it stands in the file: the
// name loses what the daemon's name syntax cannot hold (line breaks and other control
// characters become spaces, '"' becomes '\''), the path is quoted for sh, and both are
// escaped for the settings file. Throws Exception when the path holds a control character,
// which no entry can carry.
std::string ListEntry(const std::string& name, const std::string& path);

// The place of the first entry running the program, enabled or not, counted from 1 over all
// entries as `xscreensaver-command -select` counts them; nothing when none does.
std::optional<std::size_t> ProgramPlace(std::string_view settings, const ProgramTest& isOurs);
// How many entries run the program.
std::size_t ProgramCount(std::string_view settings, const ProgramTest& isOurs);

// `settings` with `entry` (from ListEntry) at the end of the list. Without a list, one is
// made after the rest from `defaults`, the value of the daemon's own list (ProgramsValue),
// so that no program the daemon had goes missing.
std::string WithEntry(const std::string& settings, const std::string& entry,
                      std::string_view defaults);
// `settings` without every entry of the program.
std::string WithoutProgram(const std::string& settings, const ProgramTest& isOurs);

// The value of the "programs:" (or "*programs:") resource in `resources`, from just after its
// colon to the end of its last line, line end included; nothing when there is none.
std::optional<std::string> ProgramsValue(std::string_view resources);
