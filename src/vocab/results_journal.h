#pragma once
// The results journal "QUARB.CSV" beside the score log: one CSV line (RFC 4180, UTF-8, LF) per
// finished run with the date, the account, the answers and the key. Written only when the file
// exists, under the same lock as the score log; a failure never disturbs the student.
#include "formats/journal_line.h"
#include "platform/dos.h"

extern RecordFile Journal;                  // open only inside AppendJournalLine
extern char JournalLine[JournalLineRoom];   // set by MakeJournalLine, read by AppendJournalLine
extern int JournalLineLength;               // bytes of JournalLine, its line feed included; set by MakeJournalLine

// Builds the finished run's line in JournalLine from the results RunTest left (FullName,
// TestName, the counts, PercentText, RatingText, AnswerDigits, the loaded items' answers).
void MakeJournalLine();

// Appends the run's line to the journal if there is one, waiting for its lock no later than the
// deadline (SteadyMilliseconds), and flushes it to the disk; a line that does not go in whole or
// that the disk cannot take is cut back. Returns the code of the step that stopped it (0 when the
// line is in, 2 when there is no journal, 33 for a lock still held at the deadline). Nothing is
// shown: the teacher's `check` reports trouble.
int AppendJournalLine(long deadline);
