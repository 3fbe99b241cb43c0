#pragma once
// The results journal "QUARB.CSV": its name, its header and the one writer of its lines, one
// CSV record per finished run (RFC 4180, UTF-8, LF). Its cells stay what they are in a
// spreadsheet: the answers and the key after an apostrophe, so they are text with every digit,
// and a text that would start a formula after one as well. The writer works in the caller's fixed
// buffer; journal_reader.h reads the lines back.
#include <cstdint>
#include <iterator>

#include "formats/test_item.h"

constexpr const char* JournalName = "QUARB.CSV";
// The journal's columns in their order, and its first line, which names them (without its line
// feed); `new-log` writes it, the readers skip it or find the columns by it.
constexpr const char* JournalColumns[] = {"finished", "account", "student", "test",    "asked",  "right",
                                          "percent",  "rating",  "answers", "key",     "seconds"};
constexpr int JournalFieldCount = int(std::size(JournalColumns));
constexpr const char* JournalHeader = "finished,account,student,test,asked,right,percent,rating,answers,key,seconds";

constexpr bool HeaderNamesTheColumns() {
    const char* at = JournalHeader;
    for (int i = 0; i < JournalFieldCount; ++i) {
        if (i > 0 && *at++ != ',') return false;
        for (const char* c = JournalColumns[i]; *c != '\0'; ++c)
            if (*at++ != *c) return false;
    }
    return *at == '\0';
}
static_assert(HeaderNamesTheColumns(), "the header is the columns joined by commas");

// Room for the longest line: 40 name characters of up to 3 UTF-8 bytes each, every one a quote
// doubled, the account's name, and the 50 answers and 50 key digits with their apostrophes.
constexpr int JournalLineRoom = 1024;

// What a finished run's line says. Texts of the class's code page (ClassCodePage) come as bytes
// and a length; the blanks at their ends are not written.
struct JournalEntry {
    const char* finished;  // local time with its offset: "2026-12-21T09:14:03+01:00"
    const char* account;   // the account's name, UTF-8
    const uint8_t* student;
    int studentLength;
    const uint8_t* test;
    int testLength;
    int asked;
    int right;
    const uint8_t* percent;  // the score record's text, " 66.67"
    int percentLength;
    const uint8_t* rating;
    int ratingLength;
    const uint8_t* answers;  // the keys pressed, one digit per item asked
    int answersLength;
    const TestItem* items;  // the items asked, whose answers make the key
    long seconds;           // spent answering
};

// The key's digit for an item: its answer "1" to LastChoiceKey as the file has it; anything
// else, which no key can match, is 0.
char JournalKeyDigit(const TestItem& item);

// Writes the entry's line, its line feed included, into line (room bytes, at least
// JournalLineRoom); returns its length.
int WriteJournalLine(const JournalEntry& entry, char* line, int room);
