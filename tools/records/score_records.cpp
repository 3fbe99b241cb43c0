/*
 * Turns the counted strings of a score record into text and checks their length bytes.
 * RowFromScore checks no length itself, so ScoreRecordProblem has to find the record sound first.
 */
#include "records/score_records.h"

#include "common/code_page_text.h"

namespace {

template <int N>
std::string TooLong(const char* name, const CountedString<N>& text) {
    // A length equal to N is sound: the field is just full.
    if (text.length <= N) return "";
    return std::string(name) + " has the length byte " + std::to_string(text.length) + ", beyond its field of " +
           std::to_string(N);
}

}  // namespace

ScoreRow RowFromScore(const ScoreRecordLayout& record) {
    ScoreRow row{TextOf(record.StudentName), TextOf(record.TestName), TextOf(record.Kind), TextOf(record.Percentage)};
    size_t last = row.student.find_last_not_of(' ');
    // "ANNA  " is cut from position 4; a name of blanks alone becomes empty.
    row.student.erase(last == std::string::npos ? 0 : last + 1);
    return row;
}

std::string ScoreRecordProblem(const ScoreRecordLayout& record) {
    // Only the first fault in this order is returned.
    for (const std::string& problem : {TooLong("the student name", record.StudentName),
                                       TooLong("the test name", record.TestName), TooLong("the kind", record.Kind),
                                       TooLong("the percentage", record.Percentage)}) {
        if (!problem.empty()) return problem;
    }
    return "";
}
