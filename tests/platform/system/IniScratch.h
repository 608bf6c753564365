#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A folder of the test's own holding the one settings file, removed at the end.
struct IniScratch {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tolvex-ini-test-" + std::to_string(getpid()));
    std::string file = (dir / "CONTROL.INI").string();
    IniScratch() { std::filesystem::create_directories(dir); }
    ~IniScratch() { std::filesystem::remove_all(dir); }

    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string Read() const {
        std::ostringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        return text.str();
    }
};
