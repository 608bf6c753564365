#pragma once
#include <optional>
#include <string>
#include <string_view>

// The system a saver file is made for: the program in front of its content.
enum class SaverTarget { Linux, Windows };

// "Linux" or "Windows".
const char* TargetName(SaverTarget target);

// The system whose program `bytes` begin with, told by the header alone (ELF or MZ); none for
// anything else.
std::optional<SaverTarget> ProgramSystem(std::string_view bytes);

// The saver program beside this tool. Linux: tolvex in this tool's folder. Windows:
// ../lib/tolvex/tolvex.scr from this tool's folder, where the package installs it, else
// ../../build-windows/bin/tolvex.scr, where `make windows` writes it beside a build tree; the
// first of them when neither exists, so that the error names where it belongs.
std::string DefaultSaver(SaverTarget target = SaverTarget::Linux);

// The name a saver file is written under: a Windows saver named without an extension gets
// ".scr", without which Windows neither lists nor installs it. Any extension given is kept.
std::string SaverFileName(const std::string& output, SaverTarget target);
