#pragma once
// DOS file names on a POSIX directory: ASCII case folding, the 8.3 shape a name must have to be
// listed, the matching of a search pattern such as "*.TST" the way DOS matched it, and a path
// split into its directory and its last part.
#include <string>

// True when both names are equal once ASCII letters are folded to capitals.
bool NamesEqualIgnoringCase(const char* a, const char* b);

// True when the name has the DOS 8.3 shape: 1 to 8 characters, then optionally a dot and 1 to 3
// characters; no second dot and no blank.
bool FitsDosName(const char* name);

// True when an 8.3 name matches the pattern, ignoring case. As in DOS, both are spread over the
// 8 + 3 places of a directory entry first: "*" fills the rest of its part with "?", and "?"
// matches any character, the blank padding included ("LESSON?.TST" finds "LESSON.TST").
bool MatchesDosPattern(const char* pattern, const char* name);

// Splits a path at its last "/": directory gets what lies before it ("." when there is no "/",
// "/" for a name right under the root); returns where the last part begins.
const char* SplitPath(const char* path, std::string& directory);
