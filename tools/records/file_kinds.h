#pragma once
// Telling the program's two kinds of record file apart, so that a score log given where a test
// file belongs (or the other way round) is named for what it is instead of read as garbage.
#include <string>

// True when the file looks like a score log: its name is QUARB.SCR, or its size is whole
// 62-byte records and the first one's kind field holds "TST*" as every score record does.
bool LooksLikeScoreLog(const std::string& path);

// True when the file looks like a test file: its name ends in .TST, or its size is whole
// 181-byte records, not a score log's, and the first one is a sound test record.
bool LooksLikeTestFile(const std::string& path);
