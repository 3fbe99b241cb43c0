#pragma once
// The score log: one 62-byte record appended to "QUARB.SCR" per finished run; never created here.
#include "shell/dos.h"
#include "vocab/score_record.h"

extern ScoreRecordLayout ScoreRecord;  // filled by RunTest, read by AppendScore
extern RecordFile ScoreLog;            // bound and opened by AppendScore, closed before it returns

// Appends ScoreRecord to the log, holding it locked from the seek to the close; every failing
// step is shown on the message line.
void AppendScore();
