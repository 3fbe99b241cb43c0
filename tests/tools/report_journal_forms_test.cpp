// quillora-tool report on journals as a spreadsheet saves them again, on names as a teacher reads
// them, and on filters that match nothing.
#include <algorithm>
#include <sstream>

#include "commands.h"
#include "report/journal_reading.h"
#include "report/report_figures.h"
#include "report/student_names.h"
#include "tool_fixture.h"

namespace {

using JournalForms = ToolFixture;

// Feeds journals to the reader and to the whole report command and checks what comes out. ReadBack
// writes a journal, lets ReadJournal sort its lines through two callbacks, and returns the
// accepted runs and the complaints together in a Read. The name tests call the key functions
// directly, without a journal. The remaining tests go through RunTool and compare exit status,
// output and messages, so wording and column order are part of what they hold fixed.
struct Read {
    std::vector<JournalRun> runs;
    std::vector<std::string> damage;
};

Read ReadBack(const std::string& journal) {
    WriteFileBytes("QUARB.CSV", journal);
    Read read;
    std::string error;
    EXPECT_TRUE(ReadJournal(
        "QUARB.CSV", [&](const JournalRun& run) { read.runs.push_back(run); },
        [&](int line, const std::string& problem) { read.damage.push_back(std::to_string(line) + ": " + problem); },
        error));
    return read;
}

// One run in every form the journal may come in; each must give the same run.
TEST_F(JournalForms, EveryFormOfTheSameRunReadsAsTheSameRun) {
    // The forms differ in the guard apostrophe, the delimiter, the line ends, the column order and
    // the spelling of the percentage. The student cell shows two layers: CSV quoting doubles the
    // inner quotes, and the apostrophe before = keeps a spreadsheet from taking the name for a
    // formula.
    const struct {
        const char* form;
        std::string journal;
    } forms[] = {
        {"as the program writes it",
         JournalHeaderLine +
             "2026-12-21T09:14:03+01:00,ann,\"'=HYPERLINK(\"\"x\"\")\",WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,'2141,'2143,60\n"},
        {"the digits of 1.0.0, the formula name quoted as 1.0.0 did",
         JournalHeaderLine +
             "2026-12-21T09:14:03+01:00,ann,\"=HYPERLINK(\"\"x\"\")\",WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,2141,2143,60\n"},
        {"saved by an English Calc: the percentage as shown",
         JournalHeaderLine +
             "2026-12-21T09:14:03+01:00,ann,\"'=HYPERLINK(\"\"x\"\")\",WORDS,4,3,75,SO-SO WORD SCHOLAR.,'2141,'2143,60\n"},
        {"semicolons, a decimal comma, CRLF and a byte order mark",
         "\xEF\xBB\xBF" "finished;account;student;test;asked;right;percent;rating;answers;key;seconds\r\n"
         "2026-12-21T09:14:03+01:00;ann;\"'=HYPERLINK(\"\"x\"\")\";WORDS;4;3;75,00;SO-SO WORD SCHOLAR.;'2141;'2143;60\r\n"},
        {"tabs", "finished\taccount\tstudent\ttest\tasked\tright\tpercent\trating\tanswers\tkey\tseconds\n"
                 "2026-12-21T09:14:03+01:00\tann\t\"'=HYPERLINK(\"\"x\"\")\"\tWORDS\t4\t3\t75.0\tSO-SO WORD SCHOLAR.\t'2141\t'2143\t60\n"},
        {"columns reordered, a column added, empty columns after",
         "Student,Finished,Note,Account,Test,Asked,Right,Percent,Rating,Answers,Key,Seconds,,\n"
         "\"'=HYPERLINK(\"\"x\"\")\",2026-12-21T09:14:03+01:00,late,ann,WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,'2141,'2143,60,,\n"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        Read read = ReadBack(form.journal);
        // Compared with an empty list rather than by size, so that a failure prints the complaints
        // themselves.
        EXPECT_EQ(read.damage, std::vector<std::string>{});
        ASSERT_EQ(read.runs.size(), 1u);
        const JournalRun& run = read.runs[0];
        EXPECT_EQ(run.line, 2);
        EXPECT_EQ(run.student, "=HYPERLINK(\"x\")");  // as typed, the guard taken off
        EXPECT_EQ(run.account, "ann");
        EXPECT_EQ(run.answers, "2141");
        EXPECT_EQ(run.key, "2143");
        // The text is brought to two decimals whatever the journal holds: 75, 75.0 and 75,00 all
        // give 75.00.
        EXPECT_EQ(run.percentText, "75.00");
        EXPECT_EQ(run.seconds, 60);
    }
}

// Where the meaning is not certain the line is named and left out: never a wrong figure.
TEST_F(JournalForms, FormsWhoseMeaningIsNotCertainAreNamedAndLeftOut) {
    // One departure to a line: a percentage without its decimal point, one that contradicts the
    // counts, a time without T and offset, answers turned into a number by a spreadsheet, and a
    // missing last field. Answers 2141 against key 2143 differ in the last digit, so 3 of 4 are
    // right and 75.00 is the one percentage that fits.
    Read read = ReadBack(JournalHeaderLine +
                         "2026-12-21T09:14:03+01:00,ann,Ann,WORDS,4,3,7500,SO-SO WORD SCHOLAR.,'2141,'2143,60\n"
                         "2026-12-21T09:14:03+01:00,ann,Ann,WORDS,4,3,76.00,SO-SO WORD SCHOLAR.,'2141,'2143,60\n"
                         "2026-12-21 09:14:03,ann,Ann,WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,'2141,'2143,60\n"
                         "2026-12-21T09:14:03+01:00,ann,Ann,WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,2.14E+03,'2143,60\n"
                         "2026-12-21T09:14:03+01:00,ann,Ann,WORDS,4,3,75.00,SO-SO WORD SCHOLAR.,'2141,'2143\n");
    EXPECT_EQ(read.runs.size(), 0u);
    EXPECT_EQ(read.damage,
              (std::vector<std::string>{
                  "2: percent: \"7500\" is not a percentage like 75.00",
                  "3: percent: \"76.00\" where 3 right of 4 give 75.00",
                  "4: finished: \"2026-12-21 09:14:03\" is not a date and time like 2026-12-21T09:14:03+01:00",
                  "5: answers: 8 digits where asked is 4",
                  "6: 10 fields where 11 belong (" + std::string(JournalHeader) + ")",
              }));
}

TEST(StudentNames, CaseAndBlanksOfEveryCodePage437LetterAreOneStudent) {
    const std::pair<const char*, const char*> same[] = {
        {"Zoë Müller", "zoë  MÜLLER"}, {"Åsa Öberg", "åsa öberg"}, {" Ann   Lee ", "ann lee"},
        {"ÇÉÄÅÆÖÜÑ", "çéäåæöüñ"},      {"Σφ", "σΦ"},                {"Straße", "STRAßE"},
    };
    // Keys are compared with each other and never with a fixed text, so the form of a key may
    // change as long as these pairs still meet. ß has to stay ß: it is the same letter in both
    // spellings of its pair.
    for (const auto& [a, b] : same) EXPECT_EQ(StudentKey(a), StudentKey(b)) << a << " / " << b;
    EXPECT_NE(StudentKey("Zoe"), StudentKey("Zoë"));  // a letter with an accent is another letter
    // NameHolds is given keys on both sides, the whole name first and the part sought second; the
    // folding of case and blanks is done by StudentKey beforehand.
    EXPECT_TRUE(NameHolds(StudentKey("Zoë Müller"), StudentKey("müller")));
    EXPECT_TRUE(NameHolds(StudentKey("Åsa Öberg"), StudentKey("åsa")));
    EXPECT_TRUE(NameHolds(StudentKey("Ann  Lee"), StudentKey("ann lee")));

    // As a person sorts them: accented letters beside their base letter, case after the letters.
    std::vector<std::string> names = {"Zoë", "ann lee", "Åsa", "Ann Lee", "Émile", "Eva", "Bo", "Ole", "Öl",
                                      "Student 10", "Student 2"};
    // std::sort does not keep the order of equal elements, so "Ann Lee" and "ann lee" need
    // different sort keys for the result to be fixed, though they are one student by StudentKey.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return StudentSortKey(a) < StudentSortKey(b); });
    // Öl comes before Ole because the base letters decide first and "ol" is the shorter; Student 2
    // comes before Student 10 because the digits count as a number, not character by character.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann Lee", "ann lee", "Åsa", "Bo", "Émile", "Eva", "Öl", "Ole",
                                               "Student 2", "Student 10", "Zoë"}));
}

// One student under the spelling and the account of the newest run, found by --student with
// any case.
TEST_F(JournalForms, OneStudentUnderTheNewestSpelling) {
    // The newest run stands in the middle of the file, so taking the spelling from the last line,
    // or from the first, would fail here.
    WriteFileBytes("QUARB.CSV",
                   JournalHeaderLine + "2026-12-01T09:00:00+01:00,zm,ZOë  MÜLLER,WORDS,1,1,100.00,SUPER WORD SCHOLAR.,'1,'1,5\n" +
                       "2026-12-08T09:00:00+01:00,zoe,Zoë Müller,WORDS,1,0,0.00,SHAMEFUL WORD WIMP!,'2,'1,5\n" +
                       "2026-12-02T09:00:00+01:00,ann,ann lee,WORDS,1,1,100.00,SUPER WORD SCHOLAR.,'1,'1,5\n");
    ToolRun run = RunTool({"report", "--csv", "--table", "students"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Zoë's runs fall in two neighbouring weeks with means 100 and 0: the mean is 50.00 and the
    // trend -100.00 a week. One week gives no slope, so ann lee's trend cell stays empty.
    EXPECT_EQ(run.out,
              "student,account,runs,latest,best,mean,weeks,trend per week,newest run\n"
              "ann lee,ann,1,100.00,100.00,100.00,1,,2026-12-02T09:00:00+01:00\n"
              "Zoë Müller,zoe,2,0.00,100.00,50.00,2,-100.00,2026-12-08T09:00:00+01:00\n");
    ToolRun found = RunTool({"report", "--csv", "--table", "students", "--student", "müller"});
    // The count of 2 shows that the filter also caught the run written as MÜLLER with two blanks.
    EXPECT_NE(found.out.find("\nZoë Müller,zoe,2,"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.find("ann lee"), std::string::npos) << found.out;
}

// A filter that matches nothing is one line and exit 1; an empty date or a range that ends
// before it starts is a usage error.
TEST_F(JournalForms, FiltersSayWhatTheyDid) {
    WriteFileBytes("QUARB.CSV",
                   JournalHeaderLine + "2026-12-01T09:00:00+01:00,ann,Ann,WORDS,1,1,100.00,SUPER WORD SCHOLAR.,'1,'1,5\n");
    // A null err leaves the message unchecked, as for the usage errors; an empty one demands that
    // nothing was said. The last case also shows that --test ignores case.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* err;
    } cases[] = {
        {{"report", "--test", "NOPE"}, 1, "quillora-tool: QUARB.CSV: none of its 1 runs matches --test NOPE\n"},
        {{"report", "--student", "bob", "--csv"}, 1, "quillora-tool: QUARB.CSV: none of its 1 runs matches --student bob\n"},
        {{"report", "--since", "2026-12-02"}, 1, "quillora-tool: QUARB.CSV: none of its 1 runs matches --since 2026-12-02\n"},
        {{"report", "--since", ""}, 2, nullptr},
        {{"report", "--until", ""}, 2, nullptr},
        {{"report", "--since", "2026-12-05", "--until", "2026-12-01"}, 2, nullptr},
        {{"report", "--csv", "--table", "people"}, 2, nullptr},
        {{"report", "--test", "words"}, 0, ""},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.arguments);
        // The trace reads the second and third words, so a case needs at least three arguments.
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.err) {
            EXPECT_EQ(run.err, c.err);
        }
        // A usage error must leave standard output empty, so that a redirected report never holds
        // half a table or a message.
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
        }
    }
    ToolRun reversed = RunTool({"report", "--since", "2026-12-05", "--until", "2026-12-01"});
    EXPECT_NE(reversed.err.find("the range ends before it starts"), std::string::npos) << reversed.err;
}

// The page shows a control character of the journal as the text report does, never the byte.
TEST_F(JournalForms, ThePageShowsControlCharactersAsTheTextReportDoes) {
    // The NUL is added as a single char because a C string literal would end at it and lose "Lee".
    std::string name = std::string("Ann\x1b]0;PWNED\x07 ") + '\0' + "Lee";
    WriteFileBytes("QUARB.CSV", JournalHeaderLine + "2026-12-01T09:00:00+01:00,acc\x1b[2J,\"" + name +
                                    "\",WORDS,1,1,100.00,SUPER WORD SCHOLAR.,'1,'1,5\n");
    ToolRun text = RunTool({"report"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Ann\\x1b]0;PWNED\\x07 \\x00Lee (acc\\x1b[2J)"), std::string::npos) << text.out;
    ToolRun html = RunTool({"report", "--html", "page.html"});
    ASSERT_EQ(html.status, 0) << html.err;
    std::string page = ReadFileBytes("page.html");
    EXPECT_NE(page.find("Ann\\x1b]0;PWNED\\x07 \\x00Lee"), std::string::npos);
    EXPECT_NE(page.find("acc\\x1b[2J"), std::string::npos);
    // std::string searches its full length, so the NUL is looked for like the other two. The cast
    // prints a control's number on failure instead of sending the control to the terminal.
    for (char control : {'\x1b', '\x07', '\0'}) EXPECT_EQ(page.find(control), std::string::npos) << int(control);
}

}  // namespace
