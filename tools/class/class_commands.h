#pragma once
// The commands of a class directory: new-log, new-class, codepage, check.
// Each writes its result to out and every problem to err, and returns the exit code: 0 done,
// 1 a problem with a file or its contents.
#include <ostream>
#include <string>

// Creates an empty score log, and unless told not to the journal with its header line, both
// group-writable in the directory's group; never replaces either.
int CreateScoreLog(const std::string& logPath, bool withJournal, std::ostream& out, std::ostream& err);

// Sets up a class directory: made if missing, setgid, sticky and group-writable (3775) in the group
// named ("" for the directory's own), with an empty score log and a journal, and the code page
// file when a page is given (0: none, the class keeps code page 437); prints what students type.
int CreateClass(const std::string& directory, const std::string& groupName, std::ostream& out, std::ostream& err,
                int codePage = 0);

// Shows the class directory's code page (number 0), or sets it to the listed page given.
int ShowOrSetCodePage(const std::string& directory, int number, std::ostream& out, std::ostream& err);

// Says whether the directory ("" for the current one) is ready for a class, one line per
// finding with what to do; 0 when ready, 1 otherwise.
int CheckClass(const std::string& directory, std::ostream& out, std::ostream& err);
