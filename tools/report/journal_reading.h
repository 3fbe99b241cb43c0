#pragma once
// The results journal QUARB.CSV read from its file by the journal's reader, a block at a time.
#include <functional>
#include <string>

#include "formats/journal_line.h"
#include "formats/journal_reader.h"

// Reads the journal at path, handing each sound run to onRun and each damaged record (its line
// and the problem) to onDamage; the header line is skipped. Returns false with a reason when the
// file cannot be read at all.
bool ReadJournal(const std::string& path, const std::function<void(const JournalRun&)>& onRun,
                 const std::function<void(int line, const std::string& problem)>& onDamage, std::string& error);
