#pragma once
// The tool's subcommands. Each writes its result to out and every problem to err, and returns
// the exit code: 0 done, 1 a problem with a file or its contents.
#include <ostream>
#include <string>

// Turns a CSV into a test file (outputPath "" for the default name); writes nothing unless
// every row is sound.
int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err);

// Writes a test file back as CSV with its header row, as far as its records are sound.
int ShowTest(const std::string& testPath, std::ostream& out, std::ostream& err);

// Writes the score log as an aligned table or as CSV; reports an incomplete tail.
int ShowScores(const std::string& logPath, bool asCsv, std::ostream& out, std::ostream& err);

// Creates an empty score log, never replacing one.
int CreateScoreLog(const std::string& logPath, std::ostream& out, std::ostream& err);

// A path that names a directory stands for the score log inside it.
std::string ScoreLogPath(const std::string& path);
