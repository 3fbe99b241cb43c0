// Writes a class's QUARB.CSV and QUARB.SCR into the current directory with the program's own
// journal line and score record, for the spreadsheet tests: names that would start formulas,
// quotes and commas, letters beyond ASCII, runs of one and of 50 items, and a test with enough
// runs for every figure.
#include <cstring>
#include <string>

#include "fake_platform.h"
#include "temp_directory.h"
#include "formats/rating_table.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "vocab/results_journal.h"
#include "formats/score_record.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

namespace {

struct Run {
    const char* account;
    const char* name;  // UTF-8, every character in code page 437
    const char* test;
    const char* answers;
    const char* key;
    int seconds;
};

std::string FiftyDigits(const char* pattern) {
    std::string digits;
    while (digits.size() < 50) digits += pattern;
    return digits.substr(0, 50);
}

const std::string Answers50 = FiftyDigits("1324424413313122");
const std::string Key50 = FiftyDigits("1324424413313121");

// The four-item test most of the class took and its one key, so that its runs differ only in
// the answers and the figures over them come from one test.
constexpr const char* Lesson1 = "LESSON1";
constexpr const char* Lesson1Key = "2143";

const Run Runs[] = {
    {"ann", "Ann Lee", Lesson1, "2141", Lesson1Key, 60},
    {"bob", "=HYPERLINK(\"http://x.example\",\"y\")", Lesson1, "2143", Lesson1Key, 75},
    {"cy", "+44 Cy", Lesson1, "1143", Lesson1Key, 82},
    {"di", "-Di", Lesson1, "2243", Lesson1Key, 91},
    {"ed", "@SUM(A1)", Lesson1, "2341", Lesson1Key, 50},
    {"=cmd|' /C calc'!A0", "'=already guarded", Lesson1, "2143", Lesson1Key, 66},
    {"zoe", "Zoë Müller", Lesson1, "3412", Lesson1Key, 120},
    {"zoe", "zoë  MÜLLER", Lesson1, "2112", Lesson1Key, 101},
    {"asa", "Åsa Öberg", Lesson1, "2142", Lesson1Key, 47},
    {"fe", "Lee, \"Fe\"", Lesson1, "2113", Lesson1Key, 58},
    {"gi", "Σigma φ", Lesson1, "2143", Lesson1Key, 63},
    {"ho", "Ho", Lesson1, "1111", Lesson1Key, 30},
    {"ann", "Ann Lee", "WORDS50", Answers50.c_str(), Key50.c_str(), 900},
    {"bob", "Bob", "WORDS50", Key50.c_str(), Key50.c_str(), 1200},
    {"ann", "Ann Lee", "ONE", "3", "3", 9},
};

void StoreUtf8(CountedString<40>& to, const char* utf8) {
    char cp437[41] = {};
    size_t at = 0, length = std::strlen(utf8);
    int count = 0;
    char32_t character = 0;
    while (at < length && count < 40 && DecodeUtf8(utf8, length, at, character)) {
        uint8_t code = '?';
        UnicodeToCp437(character, code);
        cp437[count++] = char(code);
    }
    while (count < 40) cp437[count++] = ' ';  // as the name box leaves it
    StoreText(to, cp437);
}

}  // namespace

int main() {
    std::string journal = std::string(JournalHeader) + "\n", log;
    int day = 0;
    for (const Run& run : Runs) {
        FakeReset();
        FakeSetDateTime(2026, 11, 2 + day, 9 + day % 5, 10, 0);
        ++day;
        FakeSetUtcOffset(60);
        FakeSetAccountName(run.account);
        StoreUtf8(FullName, run.name);
        StoreText(TestName, run.test);
        AskedCount = int(std::strlen(run.answers));
        RightCount = 0;
        for (int i = 0; i < AskedCount; ++i) {
            StoreText(TestItems[i].Answer, std::string(1, run.key[i]).c_str());
            RightCount += run.answers[i] == run.key[i];
        }
        PercentText = MakePercentText(RightCount, AskedCount);
        StoreText(RatingText, RatingFor(WholePercentage(RightCount, AskedCount)));
        StoreText(AnswerDigits, run.answers);
        AnsweringMilliseconds = run.seconds * 1000L;
        MakeJournalLine();
        journal.append(JournalLine, size_t(JournalLineLength));

        ScoreRecordLayout record{};
        StoreText(record.StudentName, FullName);
        StoreText(record.TestName, TestName);
        StoreText(record.Kind, "TST*");
        StoreText(record.Percentage, PercentText);
        log.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    WriteFileBytes(JournalName, journal);
    WriteFileBytes(ScoreLogName, log);
    return 0;
}
