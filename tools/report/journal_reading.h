#pragma once
// The results journal QUARB.CSV read as a stream: one RFC 4180 record at a time, each field with
// the blanks at its ends trimmed, checked into a JournalRun, or reported with its line and what
// is wrong with it. Memory stays bounded by one record whatever the journal's length.
#include <cstdint>
#include <functional>
#include <string>

constexpr const char* JournalName = "QUARB.CSV";
constexpr const char* JournalHeader = "finished,account,student,test,asked,right,percent,rating,answers,key,seconds";
constexpr int MostItemsAsked = 50;  // the program asks at most this many items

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
    std::string rating;       // "SO-SO WORD SCHOLAR."
    std::string answers;      // one digit 1-4 per item
    std::string key;          // one digit 0-4 per item; 0 where the file's answer was not 1-4
    std::int64_t seconds = 0;
};

// The six ratings as the journal writes them (without the leading blank), best first.
extern const char* const JournalRatings[6];

// The days since 1970-01-01 of a date "YYYY-MM-DD"; false when it is not a real date.
bool DayOfDate(const std::string& date, std::int64_t& day);

// The date "YYYY-MM-DD" of a day since 1970-01-01.
std::string DateOfDay(std::int64_t day);

// Checks one record's fields (already trimmed) into a run; returns "" or what is wrong.
std::string RunFromFields(const std::string* fields, size_t count, JournalRun& run);

// Reads the journal at path, handing each sound run to onRun and each damaged record (its line
// and the problem) to onDamage; the header line is skipped. Returns false with a reason when the
// file cannot be read at all.
bool ReadJournal(const std::string& path, const std::function<void(const JournalRun&)>& onRun,
                 const std::function<void(int line, const std::string& problem)>& onDamage, std::string& error);
