#pragma once
// Shared by the unit, tool and end-to-end tests: records of the program's two file formats built
// byte by byte, padded texts, counted texts as strings, the console's key codes, and a child
// process that can never hang a test.
#include <cstddef>
#include <functional>
#include <string>

#include "formats/journal_line.h"
#include "formats/test_item.h"
#include "platform/counted_string.h"

// The journal's header as a file begins with it.
inline const std::string JournalHeaderLine = std::string(JournalHeader) + "\n";

// One journal line, its line feed included, by the program's writer: finished at that time by
// the account; student, test, percent and rating are the class's code page bytes as the program
// holds them; answers are the keys pressed, one per item asked, and each item's answer field is
// one character of fileAnswers, which make the key.
std::string WrittenJournalLine(const std::string& finished, const std::string& account, const std::string& student,
                               const std::string& test, const std::string& answers, const std::string& fileAnswers,
                               int right, const std::string& percent, const std::string& rating, long seconds);

// Keys as the console gives them; an extended key is a 0 followed by its scan code.
constexpr int Esc = 27, Enter = 13, Bs = 8;

// The byte offsets the records below are built with: the old files' layout, written out here on
// purpose as the tests' own account of it and held against the program's layouts in
// test_support.cpp.
constexpr size_t QuestionAt = 0;
constexpr size_t ChoiceAt[ChoiceCount] = {75, 101, 127, 153};  // choice j at 49 + 26 * j
constexpr size_t AnswerAt = 179;
constexpr size_t StudentNameAt = 0, TestNameAt = 41, KindAt = 50, PercentageAt = 55;

// The text followed by blanks up to width; a text as long or longer is left whole.
std::string Padded(const std::string& text, size_t width);

// A counted field of width bytes: the length byte, the text, then fill up to width. Throws when
// the text does not fit.
std::string CountedField(const std::string& text, size_t width, char fill = '\0');

// One 181-byte record of a ".TST" file; texts are code page 437 bytes, fill stands beyond each.
std::string TestRecord(const std::string& question, const std::string (&choices)[ChoiceCount], const std::string& answer,
                       char fill = '\0');

// One 62-byte score record as the program writes it: the student's name padded with blanks to
// 40, then the test's name, the kind and the percentage, zeros beyond each text.
std::string ScoreRecordFor(const std::string& student, const std::string& testName, const std::string& percentage,
                           const std::string& kind = "TST*");

// The characters of a counted text, as many as its length byte says.
template <int N>
std::string AsString(const CountedString<N>& text) {
    return std::string(reinterpret_cast<const char*>(text.text), size_t(text.length));
}

// Runs body in a forked child that first arms an alarm, so that a child that hangs is ended by
// SIGALRM instead of holding up the test; the body's result is the child's exit code. The child
// never returns into the test program. Returns the child's wait status.
int RunInChild(const std::function<int()>& body, unsigned alarmSeconds = 10);

// As RunInChild, but hands back the text the body returned ("threw" when it threw, as a fake
// key script run dry does); the test fails when the child does not exit with 0.
std::string TextFromChild(const std::function<std::string()>& body, unsigned alarmSeconds = 10);
