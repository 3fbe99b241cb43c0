// Test records, padded texts and child processes for every test: see test_support.h.
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "formats/score_record.h"
#include "formats/test_item.h"

// The tests build records from their own offsets; if the program's layout moves a field,
// compilation stops here instead of the tests writing records the program reads differently.
static_assert(offsetof(TestItem, Question) == QuestionAt && offsetof(TestItem, Choices) == ChoiceAt[0] &&
              sizeof(TestItem::Choices[0]) == ChoiceAt[1] - ChoiceAt[0] && offsetof(TestItem, Answer) == AnswerAt);
// Every choice has its offset: the last ends where the answer begins.
static_assert(ChoiceAt[ChoiceCount - 1] + sizeof(TestItem::Choices[0]) == AnswerAt);
static_assert(offsetof(ScoreRecordLayout, TestName) == TestNameAt && offsetof(ScoreRecordLayout, Kind) == KindAt &&
              offsetof(ScoreRecordLayout, Percentage) == PercentageAt);

// Fills a JournalEntry and has the program's own writer format it. The entry holds pointers into
// the arguments and into items, so these must stay alive and unchanged until WriteJournalLine
// returns.
std::string WrittenJournalLine(const std::string& finished, const std::string& account, const std::string& student,
                               const std::string& test, const std::string& answers, const std::string& fileAnswers,
                               int right, const std::string& percent, const std::string& rating, long seconds) {
    // One item for each character of fileAnswers, while the number asked comes from answers; the
    // two strings are meant to match position by position.
    std::vector<TestItem> items(fileAnswers.size());
    for (size_t i = 0; i < items.size(); ++i) StoreText(items[i].Answer, std::string(1, fileAnswers[i]).c_str());
    JournalEntry entry = {};
    entry.finished = finished.c_str();
    entry.account = account.c_str();
    entry.student = reinterpret_cast<const uint8_t*>(student.data());
    entry.studentLength = int(student.size());
    entry.test = reinterpret_cast<const uint8_t*>(test.data());
    entry.testLength = int(test.size());
    entry.asked = int(answers.size());
    entry.right = right;
    entry.percent = reinterpret_cast<const uint8_t*>(percent.data());
    entry.percentLength = int(percent.size());
    entry.rating = reinterpret_cast<const uint8_t*>(rating.data());
    entry.ratingLength = int(rating.size());
    entry.answers = reinterpret_cast<const uint8_t*>(answers.data());
    entry.answersLength = int(answers.size());
    entry.items = items.data();
    entry.seconds = seconds;
    char line[JournalLineRoom];
    // The writer's return value is the length of the line, so the text is not searched for a
    // terminating zero.
    return std::string(line, size_t(WriteJournalLine(entry, line, sizeof line)));
}

std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One byte of the width goes to the length, so a field of 26 holds at most 25 characters.
// CountedField("ab", 5) gives the bytes 2, a, b, 0, 0.
std::string CountedField(const std::string& text, size_t width, char fill) {
    if (text.size() + 1 > width) throw std::logic_error("\"" + text + "\" does not fit its field");
    std::string field(1, char(text.size()));
    field += text;
    field.resize(width, fill);
    return field;
}

// The widths come from the distances between offsets: 75 for the question, 4 times 26 for the
// choices and 2 for the answer, 181 in all. The answer's field has room for one character; a
// longer one throws.
std::string TestRecord(const std::string& question, const std::string (&choices)[ChoiceCount], const std::string& answer,
                       char fill) {
    std::string record = CountedField(question, ChoiceAt[0] - QuestionAt, fill);
    for (const std::string& choice : choices) record += CountedField(choice, ChoiceAt[1] - ChoiceAt[0], fill);
    record += CountedField(answer, 181 - AnswerAt, fill);
    return record;
}

// The fields are 41, 9, 5 and 7 bytes, 62 in all. Padding the name to 40 fills its field exactly,
// so its length byte is 40 even for a short name, and a name of more than 40 characters throws.
std::string ScoreRecordFor(const std::string& student, const std::string& testName, const std::string& percentage,
                           const std::string& kind) {
    return CountedField(Padded(student, 40), TestNameAt - StudentNameAt) + CountedField(testName, KindAt - TestNameAt) +
           CountedField(kind, PercentageAt - KindAt) + CountedField(percentage, 62 - PercentageAt);
}

// The result is a raw wait status, to be read with WIFEXITED, WEXITSTATUS and the like, or -1 when
// no child could be made. The alarm is set inside the child, so the parent's own timers are
// untouched.
int RunInChild(const std::function<int()>& body, unsigned alarmSeconds) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        alarm(alarmSeconds);
        // Stays 1 when the body throws, so an exception is seen by the parent as a failed exit.
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        // Leaves without running exit handlers or flushing stdio buffers: the child has copies of
        // the test program's buffers, and a normal exit could print their content a second time.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The text travels through a pipe made before the fork, so both processes hold both ends and each
// closes the one it does not use. The parent reads only after the child has ended, so the text
// must fit in the pipe's buffer.
std::string TextFromChild(const std::function<std::string()>& body, unsigned alarmSeconds) {
    int report[2];
    if (pipe(report) != 0) return "no pipe";
    int status = RunInChild(
        [&] {
            close(report[0]);
            std::string text;
            try {
                text = body();
            } catch (...) {
                // The exception is caught here, before RunInChild sees it, so the child still
                // exits with 0 and the caller can compare the text with "threw".
                text = "threw";
            }
            ssize_t ignored = write(report[1], text.data(), text.size());
            (void)ignored;
            return 0;
        },
        alarmSeconds);
    // Must come before the reading: while the parent holds a write end open, read would wait for
    // more instead of reporting the end.
    close(report[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(report[0]);
    // A failed expectation does not stop the test, so the caller still gets whatever text arrived.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return text;
}
