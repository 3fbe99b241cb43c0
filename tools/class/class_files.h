#pragma once
// The shared files of a class directory: the score log and the journal, made group-writable in
// the directory's group so that every student account of the class can append to them. The
// journal's name and header line are the journal's format's (formats/journal_line.h).
#include <sys/types.h>

#include <string>

#include "formats/journal_line.h"

constexpr mode_t SharedFileMode = 0664;   // owner and group read and write, others read
// Setgid, so that new files take the directory's group, and sticky, so that only a file's owner
// (the teacher) may rename or remove it: no student can move a test away or put a log of their
// own in place of the teacher's.
constexpr mode_t ClassDirectoryMode = 03775;

// Creates the file with exactly these bytes, mode 0664 and the group given (or the one it was
// created with, for -1), never replacing one and never through a link; returns 0 or the errno
// value (EEXIST when a file or link is there already).
int CreateSharedFile(const std::string& path, const std::string& bytes, gid_t group);

// The group of the directory ("" for the current one), or -1 with errno set.
gid_t DirectoryGroup(const std::string& directory);

// The group's name, or its number when it has none.
std::string GroupName(gid_t group);

// The account's name, or its number when it has none.
std::string AccountName(uid_t account);

// The accounts listed as members of the group, comma-separated ("" when none are).
std::string GroupMembers(gid_t group);
