#pragma once
// The make command: a spreadsheet's CSV into a test file.
// Each writes its result to out and every problem to err, and returns the exit code: 0 done,
// 1 a problem with a file or its contents.
#include <ostream>
#include <string>

// Turns a CSV into a test file (outputPath "" for the default name); writes nothing unless
// every row is sound, and reads no further than the first row that is not. The CSV, read as a
// stream, may be UTF-8, UTF-16 with its mark, Windows-1252 or code page 437 (found from its bytes
// unless an encoding is named, as SpreadsheetEncodingNamed takes it); its delimiter (comma,
// semicolon, tab) is found from its first rows unless given.
int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err,
             char delimiter = 0, const std::string& encodingNamed = "");
