#pragma once
// Files for the teacher's tool: reading a whole file, writing one atomically (a temporary file
// in the same directory, fsync, rename: never half a file), and the case-blind name lookup that
// the program's own file lookup implies.
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Opens a file for reading without hanging on a FIFO and checks on the descriptor that it is a
// regular file; returns the descriptor, with its status, or -1 with the reason ("it is a
// directory", "it is not a regular file", errno's text). With followLink false a symbolic link is
// refused ("it is a symbolic link").
int OpenRegularForReading(const std::string& path, bool followLink, struct stat& status, std::string& problem);

// The problem the readers give for a name with nothing behind it.
constexpr const char* NoSuchFile = "no such file";

// What a reader says after the file's name when it could not open it: "no such file" for a file
// that is not there, else "cannot read it: " and the reason.
std::string CannotReadText(const std::string& problem);

// Writes all the bytes, going on after a short write; false with errno set.
bool WriteAll(int fd, const std::string& bytes);

// Reads a regular file whole; false with a reason ("no such file", "it is a directory") otherwise.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Reads the descriptor to its end in pieces of 64 KiB, giving each to onPiece, again after a
// signal; false with errno's text when a read fails (the pieces before it given). Leaves the
// descriptor open.
bool ReadInPieces(int fd, const std::function<void(const char* piece, size_t size)>& onPiece, std::string& error);

// Replaces or creates the file with exactly these bytes, or changes nothing and leaves no
// temporary behind; false with a reason. Without exactMode the file is 0666 less the umask, owner
// read and write always; with it the file has that mode whatever the umask, and since the
// temporary is made 0600 no one else ever sees it with a looser one.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         std::optional<mode_t> exactMode = std::nullopt);

// Flushes the directory, so that a rename or a new name survives a power cut.
void SyncDirectory(const std::string& directory);

// The name in the directory that equals `name` ignoring case but is spelt differently; "" if none.
// The program looks names up ignoring case, so such a file would stand in for the one named.
std::string OtherCaseName(const std::string& directory, const std::string& name);
