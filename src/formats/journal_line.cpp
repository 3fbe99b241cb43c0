// The journal's line writer: fields are quoted where RFC 4180 wants it and guarded where a
// spreadsheet would run them, texts of the class's code page become UTF-8, the answers and the
// key are one digit per item asked after the apostrophe that keeps them text.
#include "formats/journal_line.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "text/class_code_page.h"
#include "text/spreadsheet_guard.h"

namespace {

struct LineBuffer {
    char* bytes;
    int room;
    int length;
};

void PutBytes(LineBuffer& line, const char* bytes, int count) {
    assert(line.length + count < line.room);
    std::memcpy(line.bytes + line.length, bytes, size_t(count));
    line.length += count;
}

void PutByte(LineBuffer& line, char byte) { PutBytes(line, &byte, 1); }

void PutNumber(LineBuffer& line, long value) {
    char digits[24];
    PutBytes(line, digits, std::snprintf(digits, sizeof digits, "%ld", value));
}

// A quote, a comma or a line break inside a field makes it quoted (RFC 4180).
bool NeedsQuotes(const char* utf8, int count) {
    for (int i = 0; i < count; ++i)
        if (utf8[i] == '"' || utf8[i] == ',' || utf8[i] == '\n' || utf8[i] == '\r' || utf8[i] == '\t') return true;
    return false;
}

// A text field as a spreadsheet keeps it: a leading apostrophe where it would start a formula
// (a spreadsheet runs a quoted "=HYPERLINK(...)" all the same), quotes where RFC 4180 wants them.
void PutField(LineBuffer& line, const char* utf8, int count) {
    bool quoted = NeedsQuotes(utf8, count);
    if (quoted) PutByte(line, '"');
    if (NeedsFormulaGuard(utf8, count)) PutByte(line, FormulaGuard);
    for (int i = 0; i < count; ++i) {
        if (utf8[i] == '"') PutByte(line, '"');
        PutByte(line, utf8[i]);
    }
    if (quoted) PutByte(line, '"');
}

// A text of the class's code page as a UTF-8 field, blanks at both ends trimmed.
void PutPageField(LineBuffer& line, const uint8_t* text, int length) {
    int first = 0, end = length;
    while (first < end && text[first] == ' ') ++first;
    while (end > first && text[end - 1] == ' ') --end;
    char utf8[3 * 255];
    int count = 0;
    for (int i = first; i < end; ++i) count += ClassCharacterUtf8(text[i], utf8 + count);
    PutField(line, utf8, count);
}

}  // namespace

char JournalKeyDigit(const TestItem& item) {
    if (item.Answer.length == 1 && item.Answer.text[0] >= '1' && item.Answer.text[0] <= LastChoiceKey)
        return char(item.Answer.text[0]);
    return '0';
}

int WriteJournalLine(const JournalEntry& entry, char* bytes, int room) {
    assert(room >= JournalLineRoom);
    LineBuffer line = {bytes, room, 0};
    PutBytes(line, entry.finished, int(std::strlen(entry.finished)));
    PutByte(line, ',');
    PutField(line, entry.account, int(std::strlen(entry.account)));
    PutByte(line, ',');
    PutPageField(line, entry.student, entry.studentLength);
    PutByte(line, ',');
    PutPageField(line, entry.test, entry.testLength);
    PutByte(line, ',');
    PutNumber(line, entry.asked);
    PutByte(line, ',');
    PutNumber(line, entry.right);
    PutByte(line, ',');
    PutPageField(line, entry.percent, entry.percentLength);
    PutByte(line, ',');
    PutPageField(line, entry.rating, entry.ratingLength);
    PutByte(line, ',');
    // The answers and the key after an apostrophe: a spreadsheet then keeps them as text, every
    // digit, where it would take 50 digits for one number and show 1.32442441331312E+049.
    PutByte(line, FormulaGuard);
    PutBytes(line, reinterpret_cast<const char*>(entry.answers), entry.answersLength);
    PutByte(line, ',');
    PutByte(line, FormulaGuard);
    for (int i = 0; i < entry.asked && i < MaxTestItems; ++i) PutByte(line, JournalKeyDigit(entry.items[i]));
    PutByte(line, ',');
    PutNumber(line, entry.seconds);
    PutByte(line, '\n');
    return line.length;
}
