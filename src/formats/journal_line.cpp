// The journal's line writer: fields a spreadsheet could misread are quoted, texts of the
// class's code page become UTF-8, the key is one digit per item asked.
#include "formats/journal_line.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "text/class_code_page.h"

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

// A field that a spreadsheet could take for something else is quoted: a quote, a comma or a
// line break inside it (RFC 4180), and a leading "=", "+", "-" or "@", which would otherwise
// start a formula. Quoting keeps it data; its characters are kept as they are.
bool NeedsQuotes(const char* utf8, int count) {
    if (count > 0 && std::strchr("=+-@", utf8[0]) != nullptr) return true;
    for (int i = 0; i < count; ++i)
        if (utf8[i] == '"' || utf8[i] == ',' || utf8[i] == '\n' || utf8[i] == '\r' || utf8[i] == '\t') return true;
    return false;
}

void PutField(LineBuffer& line, const char* utf8, int count) {
    bool quoted = NeedsQuotes(utf8, count);
    if (quoted) PutByte(line, '"');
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
    PutBytes(line, reinterpret_cast<const char*>(entry.answers), entry.answersLength);
    PutByte(line, ',');
    for (int i = 0; i < entry.asked && i < MaxTestItems; ++i) PutByte(line, JournalKeyDigit(entry.items[i]));
    PutByte(line, ',');
    PutNumber(line, entry.seconds);
    PutByte(line, '\n');
    return line.length;
}
