#pragma once
// The class code: 128 bits from the system's random source, as 32 lower-case hex digits.
// It is the first path segment of every address the class uses.
#include <string>

// Returns a new code; empty if the random source cannot be read.
std::string NewClassCode();
