#pragma once
#include <string>
#include <string_view>
#include <vector>

// The candidate closest to `word` by edit distance, letter case aside, or empty when none is
// close enough to be a likely slip (at most a third of the word's letters, at least 2).
std::string NearestName(std::string_view word, const std::vector<std::string>& candidates);
