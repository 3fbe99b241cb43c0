#pragma once
// ScoreRecord: one 62-byte record of the score log "QUARB.SCR", as the teacher's tools read it.
#include <cstddef>
#include <cstdint>

#include "platform/counted_string.h"

constexpr int ScoreRecordBytes = 62;
constexpr const char* ScoreLogName = "QUARB.SCR";
constexpr const char* ScoreKind = "TST*";  // the kind every record of a finished test holds

struct ScoreRecordLayout {
    CountedString<40> StudentName;  // offset 0: the name as typed, padded with blanks to 40
    CountedString<8> TestName;      // offset 41: the test's name without extension
    CountedString<4> Kind;          // offset 50: "TST*"
    CountedString<6> Percentage;    // offset 55: e.g. " 66.67", right-aligned in 6
};
static_assert(sizeof(ScoreRecordLayout) == ScoreRecordBytes);
static_assert(offsetof(ScoreRecordLayout, TestName) == 41 && offsetof(ScoreRecordLayout, Kind) == 50 &&
              offsetof(ScoreRecordLayout, Percentage) == 55);
