#pragma once
// What the fuzz targets share: a failed check that libFuzzer reports as a crash, with the input
// kept, and the look for control characters that must never reach a terminal.
#include <string>

// Writes what went wrong to stderr and aborts, so that the input is saved as crash-*.
[[noreturn]] void FuzzCheckFailed(const char* what, const std::string& detail = "");

// True when the text holds a C0 control other than those allowed, DEL, or a C1 control (as one
// byte outside a UTF-8 character, or as UTF-8).
bool HoldsControl(const std::string& text, const char* allowed);

// Makes a fresh temporary directory the current one, for the whole run of a target.
void EnterScratchDirectory(const char* stem);
