#pragma once
// The lines the teacher sees in the server's terminal: one per session start and end, and one
// per refusal or fault, each with the local time in front.
#include <string>

// Writes "YYYY-MM-DD HH:MM:SS  text" to standard output and flushes it.
void LogLine(const std::string& text);
