#pragma once
// The names of test files that the program can open: its prompt takes 1 to 8 letters and
// digits, upper-cases them and adds ".TST"; its file lookup ignores case.
#include <string>

// True for a file name (no directory) of 1 to 8 ASCII letters and digits followed by ".TST",
// in any case.
bool IsProgramTestName(const std::string& fileName);

// The test file for a CSV when none is named: its base name without the extension, upper-cased,
// with ".TST", in the CSV's directory ("lessons/lesson1.csv" gives "lessons/LESSON1.TST").
std::string DefaultTestPath(const std::string& csvPath);
