#pragma once
// The teacher's key: a secret of its own (128 bits from the system's random source, in hex,
// never the class code), and the file that keeps the teacher's page address for the server's
// account alone.
#include <string>

// A new key that differs from the class code; empty when the random source cannot be read.
std::string NewTeacherKey(const std::string& classCode);

// Writes text to path, readable and writable by the server's account only (0600): a new file
// beside it, then renamed over the name, so the text is never in a file that others could read
// and a symbolic link at the name is replaced, never followed. Returns an error text, empty on
// success.
std::string WriteTeacherKeyFile(const std::string& path, const std::string& text);
