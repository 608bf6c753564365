#pragma once
#include <CLI/CLI.hpp>
#include <vector>

#include "Build.h"

// The options for what most people set (--title, --caption, --interval, --styles, ...), each
// recorded in `plain` as the setting it stands for.
void AddPlainOptions(CLI::App& build, std::vector<PlainSetting>& plain);

// --max-size screen: the current display's size; throws Exception when there is none.
void UseScreenSize(PictureOptions& options);
