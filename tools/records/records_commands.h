#pragma once
// The show and scores commands: a test file back as CSV, the score log as a table.
// Each writes its result to out and every problem to err, and returns the exit code: 0 done,
// 1 a problem with a file or its contents.
#include <ostream>
#include <string>

// Writes a test file back as CSV with its header row, as far as its records are sound.
int ShowTest(const std::string& testPath, std::ostream& out, std::ostream& err);

// Writes the score log as an aligned table or as CSV; reports an incomplete tail.
int ShowScores(const std::string& logPath, bool asCsv, std::ostream& out, std::ostream& err);

// A path that names a directory stands for the score log inside it.
std::string ScoreLogPath(const std::string& path);
