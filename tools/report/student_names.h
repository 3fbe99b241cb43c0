#pragma once
// Students' names as a teacher reads them: case ignored for every letter of code page 437 and
// runs of blanks taken as one, so "ZOË  MÜLLER" and "Zoë Müller" are one student; and sorted
// as a person would, each accented letter beside its base letter ("Åsa" among the A's) and
// numbers by their value.
#include <string>

// The name with its case folded and its blanks trimmed and each run of them made one blank:
// two names with the same key are one student.
std::string StudentKey(const std::string& utf8);

// True when the name holds the part (a --student filter), both compared by their keys.
bool NameHolds(const std::string& nameKey, const std::string& partKey);

// A key that sorts names as a person would: by their letters without accents or case first,
// then with accents, then as written; numbers in them by their value.
std::string StudentSortKey(const std::string& utf8);
