#pragma once
// ScoreRecord records of the score log read back for the teacher: their texts as UTF-8 and
// the problem of a record whose length bytes exceed their fields.
#include <string>

#include "formats/score_record.h"

struct ScoreRow {
    std::string student;     // the name as typed, its padding of blanks dropped
    std::string test;        // the test's name without extension
    std::string kind;        // "TST*"
    std::string percentage;  // as stored, right-aligned in 6: " 66.67"
};

// The texts of a sound record (see ScoreRecordProblem), each character as the screen shows it.
ScoreRow RowFromScore(const ScoreRecordLayout& record);

// What is wrong with a record ("" when it is sound): a length byte beyond its field.
std::string ScoreRecordProblem(const ScoreRecordLayout& record);
