#pragma once
#include <string>
#include <vector>

struct BuildOptions {
    std::string Output;
    std::string Saver;  // empty: the tolvex program beside this tool
    std::vector<std::string> Pictures;
    std::vector<std::string> Sounds;
    std::vector<std::string> Flash;
    std::string Logo;
    std::vector<std::string> Settings;  // NAME=VALUE
};

// Writes the saver file; throws Exception with a message for the user on any problem,
// leaving no file behind.
void BuildSaverFile(const BuildOptions& options);
