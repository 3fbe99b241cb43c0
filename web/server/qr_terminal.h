#pragma once
// The class address as a QR code drawn with half-block characters, two modules to a line, so
// a student's camera can read it off the teacher's terminal.
#include <string>

// Returns the code as UTF-8 lines (dark modules as black on a light ground), empty on failure.
std::string QrCodeAsText(const std::string& text);
