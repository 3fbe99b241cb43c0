#pragma once
// Files for the teacher's tool: reading a whole file, writing one atomically (a temporary file
// in the same directory, fsync, rename: never half a file), and the case-blind name lookup that
// the program's own file lookup implies.
#include <string>

// Reads a regular file whole; false with a reason ("No such file or directory") otherwise.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces or creates the file with exactly these bytes, owner read and write, or changes
// nothing and leaves no temporary behind; false with a reason.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// The name in the directory that equals `name` ignoring case but is spelt differently; "" if none.
// The program looks names up ignoring case, so such a file would stand in for the one named.
std::string OtherCaseName(const std::string& directory, const std::string& name);
