// The results journal: the CSV line of a finished run and its append under the lock.
#include "vocab/results_journal.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "text/class_code_page.h"
#include "vocab/score_log.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

RecordFile Journal = {"", 0, -1};
char JournalLine[JournalLineRoom];
int JournalLineLength = 0;

namespace {

constexpr int AccountRoom = 256;

void PutBytes(const char* bytes, int count) {
    assert(JournalLineLength + count < JournalLineRoom);
    std::memcpy(JournalLine + JournalLineLength, bytes, size_t(count));
    JournalLineLength += count;
}

void PutByte(char byte) { PutBytes(&byte, 1); }

void PutNumber(long value) {
    char digits[24];
    PutBytes(digits, std::snprintf(digits, sizeof digits, "%ld", value));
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

void PutField(const char* utf8, int count) {
    bool quoted = NeedsQuotes(utf8, count);
    if (quoted) PutByte('"');
    for (int i = 0; i < count; ++i) {
        if (utf8[i] == '"') PutByte('"');
        PutByte(utf8[i]);
    }
    if (quoted) PutByte('"');
}

// A text of the class's code page as a UTF-8 field, blanks at both ends trimmed.
void PutPageField(const uint8_t* text, int length) {
    int first = 0, end = length;
    while (first < end && text[first] == ' ') ++first;
    while (end > first && text[end - 1] == ' ') --end;
    char utf8[3 * 255];
    int count = 0;
    for (int i = first; i < end; ++i) count += ClassCharacterUtf8(text[i], utf8 + count);
    PutField(utf8, count);
}

// "1" to "4" as the file has it; anything else, which no key can match, is 0.
char KeyDigit(const TestItem& item) {
    if (item.Answer.length == 1 && item.Answer.text[0] >= '1' && item.Answer.text[0] <= '4')
        return char(item.Answer.text[0]);
    return '0';
}

}  // namespace

void MakeJournalLine() {
    JournalLineLength = 0;
    char stamp[TimestampRoom];
    GetLocalTimestamp(stamp, sizeof stamp);
    PutBytes(stamp, int(std::strlen(stamp)));
    PutByte(',');
    char account[AccountRoom];
    GetAccountName(account, sizeof account);
    PutField(account, int(std::strlen(account)));
    PutByte(',');
    PutPageField(FullName.text, FullName.length);
    PutByte(',');
    PutPageField(TestName.text, TestName.length);
    PutByte(',');
    PutNumber(AskedCount);
    PutByte(',');
    PutNumber(RightCount);
    PutByte(',');
    PutPageField(PercentText.text, PercentText.length);
    PutByte(',');
    PutPageField(RatingText.text, RatingText.length);
    PutByte(',');
    PutBytes(reinterpret_cast<const char*>(AnswerDigits.text), AnswerDigits.length);
    PutByte(',');
    for (int i = 0; i < AskedCount && i < MaxTestItems; ++i) PutByte(KeyDigit(TestItems[i]));
    PutByte(',');
    PutNumber(AnsweringMilliseconds / 1000);
    PutByte('\n');
}

int AppendJournalLine(long deadline) {
    AssignFile(Journal, JournalName);
    // The same checks as the score log's: a regular file with its write bit, never a link.
    ResetFile(Journal, 1);
    int code = IoResult();
    if (code != 0) return code;
    code = WaitForLock(Journal, deadline);
    if (code == 0) {
        MakeJournalLine();
        AppendTextLine(Journal, JournalLine, JournalLineLength);
        code = IoResult();
    }
    CloseFile(Journal);
    int closeCode = IoResult();
    return code != 0 ? code : closeCode;
}
