// Writes a class's QUARB.CSV and QUARB.SCR into the current directory with the program's own
// journal line and score record, for the spreadsheet tests: names that would start formulas,
// quotes and commas, letters beyond ASCII, runs of one and of 50 items, and a test with enough
// runs for every figure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_platform.h"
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

const Run Runs[] = {
    {"ann", "Ann Lee", "LESSON1", "2141", "2143", 60},
    {"bob", "=HYPERLINK(\"http://x.example\",\"y\")", "LESSON1", "2143", "2143", 75},
    {"cy", "+44 Cy", "LESSON1", "1143", "2143", 82},
    {"di", "-Di", "LESSON1", "2243", "2143", 91},
    {"ed", "@SUM(A1)", "LESSON1", "2341", "2143", 50},
    {"=cmd|' /C calc'!A0", "'=already guarded", "LESSON1", "2143", "2143", 66},
    {"zoe", "Zoë Müller", "LESSON1", "3412", "2143", 120},
    {"zoe", "zoë  MÜLLER", "LESSON1", "2112", "2143", 101},
    {"asa", "Åsa Öberg", "LESSON1", "2142", "2143", 47},
    {"fe", "Lee, \"Fe\"", "LESSON1", "2113", "2143", 58},
    {"gi", "Σigma φ", "LESSON1", "2143", "2143", 63},
    {"ho", "Ho", "LESSON1", "1111", "2143", 30},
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

void WriteAll(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(path);
        std::exit(1);
    }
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
        StoreText(RatingText, RatingFor(100 * RightCount / AskedCount));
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
    WriteAll(JournalName, journal);
    WriteAll(ScoreLogName, log);
    return 0;
}
