#pragma once
// An account's name from the password database, looked up with a buffer of the caller's own
// (getpwuid_r): nothing shared with other callers of getpwuid. A file apart from host.h's calls,
// which the tool's tests take from the fake platform instead.
#include <sys/types.h>

// Writes the account's name to name, as much of it as fits in room (which must be above 0);
// false, writing nothing, when the database has no entry for the account. The name may be empty.
bool GetAccountNameOf(uid_t account, char* name, int room);
