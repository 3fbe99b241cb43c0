#pragma once
// The journal's one reader, for the teacher's tool and the web server: its bytes as they come,
// split into RFC 4180 records, each field with the blanks at its ends trimmed, checked into a
// JournalRun or reported with its line and what is wrong with it. Memory stays bounded by one
// record whatever the journal's length. journal_line.h writes the lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct JournalRun {
    int line = 0;               // where the record starts, from 1
    std::string finished;       // as written: "2026-12-21T09:14:03+01:00"
    std::int64_t utcSeconds = 0;  // the same moment in seconds since 1970 (UTC), for ordering
    std::int64_t localDay = 0;    // the local date as days since 1970-01-01, for weeks and filters
    std::string account;
    std::string student;
    std::string test;
    int asked = 0;
    int right = 0;
    std::string percentText;  // "75.00"
    double percent = 0;
    std::string rating;       // "SO-SO WORD SCHOLAR.", one of RatingTable's
    std::string answers;      // one digit 1 to LastChoiceKey per item
    std::string key;          // one digit per item, 0 where the file's answer was no choice
    std::int64_t seconds = 0;
};

// The days since 1970-01-01 of a date "YYYY-MM-DD"; false when it is not a real date.
bool DayOfDate(const std::string& date, std::int64_t& day);

// The date "YYYY-MM-DD" of a day since 1970-01-01.
std::string DateOfDay(std::int64_t day);

class JournalRecordSplitter;

// Hands each sound run to onRun and each damaged record (its line and the problem) to onDamage.
// The header line is skipped, and read first: a journal saved again by a spreadsheet (a byte
// order mark, semicolons or tabs, columns reordered or added) is read by the names of its
// columns. Both callbacks are kept by reference and must outlive the reader.
class JournalReader {
public:
    JournalReader(const std::function<void(const JournalRun&)>& onRun,
                  const std::function<void(int line, const std::string& problem)>& onDamage);
    ~JournalReader();
    // The next bytes of the journal, cut anywhere.
    void Feed(const char* bytes, size_t count);
    // The end of the journal: a last record without its line end is reported.
    void Finish();

private:
    void Start();

    const std::function<void(const JournalRun&)>& onRun_;
    const std::function<void(int, const std::string&)>& onDamage_;
    std::string start_;  // the first bytes, until the header line is whole
    std::unique_ptr<JournalRecordSplitter> splitter_;
};
