#pragma once
// Finds the file a DOS program means by a name: the name itself when it exists, else the first
// entry of its directory that equals it ignoring ASCII case. Only the last part of the name is
// folded; a directory part is taken as it is. The teacher's tool uses the same look-up, so that it
// sees the file the program would open.
#include <string>

// Sets path to the file to open and returns 0; or returns 2 when the directory holds no such
// name, 3 when the directory itself is missing, or the DOS code of another failure.
int FindFileIgnoringCase(const char* name, std::string& path);

// Sets found to the first entry of the directory ("" for the current one) that equals name
// ignoring ASCII case, passing over the entry spelt exactly as name when otherSpelling; returns
// 0, or 2 when there is none, 3 when the directory is missing, or the DOS code of another failure.
int FindNameIgnoringCase(const std::string& directory, const std::string& name, bool otherSpelling,
                         std::string& found);
