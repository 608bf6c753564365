#pragma once
#include <cstddef>
#include <functional>

// The largest block operator new hands out on this thread while `action` runs, so that a
// test can show a picture is refused before its pixel memory is taken. The test program
// replaces the global operator new and delete for this.
std::size_t LargestAllocation(const std::function<void()>& action);
