#pragma once
// TestItem records between their CSV row (question, four choices, answer, as UTF-8) and the
// 181 bytes of a ".TST" file, with every problem of a row or a record put into words.
#include <string>
#include <vector>

#include "formats/test_item.h"

// The CSV header row, in the order of the record's fields: question, choice1 to the last
// choice (ChoiceCount of them), answer.
extern const std::vector<std::string> TestCsvHeader;

// The keys that answer an item, in words: "1, 2, 3 or 4".
std::string ChoiceKeys();

// True when the row is the header: its fields read as TestCsvHeader's, ignoring case and blanks.
bool IsTestCsvHeader(const std::vector<std::string>& fields);

// Fills the item from a row of six fields; returns false and adds a sentence to problems for
// each field that does not fit (too long, a character code page 437 lacks, an answer that is no choice's key).
// Bytes beyond each text are zeros.
bool ItemFromRow(const std::vector<std::string>& fields, TestItem& item, std::vector<std::string>& problems);

// What ItemFromRow says of text field `field` (0 the question, 1 to ChoiceCount the choices) that holds
// `characters` characters, more than its room.
std::string TooManyCharacters(int field, size_t characters);

// The row of an item as UTF-8 fields, each character as the screen shows it (code 10 as "◙"),
// so that make takes the row back into the same bytes.
std::vector<std::string> RowFromItem(const TestItem& item);

// What is wrong with a record read from a file ("" when it is sound): a length byte that
// exceeds its field.
std::string RecordProblem(const TestItem& item);

// The items as the bytes of a test file.
std::string TestFileBytes(const std::vector<TestItem>& items);
