// quillora-tool make: CSV rows into 181-byte records, a file refused at its first fault with its
// line, nothing half written, and a CSV of any size or line length read in little memory.
#include <sstream>

#include "commands.h"
#include "tool_fixture.h"

namespace {

struct Made {
    int status;
    std::string out;
    std::string err;
};

Made Make(const std::string& csv, const std::string& output = "") {
    std::ostringstream out, err;
    int status = MakeTest(csv, output, out, err);
    return {status, out.str(), err.str()};
}

Made Show(const std::string& test) {
    std::ostringstream out, err;
    int status = ShowTest(test, out, err);
    return {status, out.str(), err.str()};
}

using MakeFixture = ToolFixture;

// The CSV exactly as show writes it: header, LF line ends, quotes only where needed.
constexpr const char* CanonicalCsv =
    "question,choice1,choice2,choice3,choice4,answer\n"
    "\"A \"\"café\"\", in English, is:\",a small restaurant,a hat,a dance,a boat,1\n"
    "Two parts; the second,\"one, two\",\" spaced \",\"\"\"quoted\"\"\",naïve,4\n"
    ",,\" x\",,,2\n";

TEST_F(MakeFixture, MakeThenShowGivesTheCsvBack) {
    WriteFileBytes("lesson1.csv", CanonicalCsv);
    Made made = Make("lesson1.csv");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "LESSON1.TST: 3 items\n");
    EXPECT_EQ(made.err, "");
    Made shown = Show("LESSON1.TST");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, CanonicalCsv);
    EXPECT_EQ(shown.err, "");
}

TEST_F(MakeFixture, SpreadsheetFormsReadAsTheSameItems) {
    // Byte order mark, CRLF, no header, a header spelt as people type it, a CR-only file.
    const std::string rows[] = {
        "\xEF\xBB\xBF\"A \"\"café\"\", in English, is:\",a small restaurant,a hat,a dance,a boat,1\r\n"
        "Two parts; the second,\"one, two\",\" spaced \",\"\"\"quoted\"\"\",naïve,4\r\n,, x,,,2\r\n",
        "Question, Choice 1,CHOICE2,choice3,choice4, Answer\r\n"
        "\"A \"\"café\"\", in English, is:\",a small restaurant,a hat,a dance,a boat,1\r\n\r\n,,,,,\r\n"
        "Two parts; the second,\"one, two\",\" spaced \",\"\"\"quoted\"\"\",naïve, 4 \r\n,, x,,,2",
        "\"A \"\"café\"\", in English, is:\",a small restaurant,a hat,a dance,a boat,1\r"
        "Two parts; the second,\"one, two\",\" spaced \",\"\"\"quoted\"\"\",naïve,4\r,, x,,,2\r",
    };
    for (const std::string& csv : rows) {
        WriteFileBytes("sheet.csv", csv);
        Made made = Make("sheet.csv", "SHEET.TST");
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(Show("SHEET.TST").out, CanonicalCsv) << csv;
    }
}

TEST_F(MakeFixture, RecordBytesLieAtTheirOffsetsWithZerosBeyondEachText) {
    WriteFileBytes("t.csv", "Café means:,small restaurant,b,ccc,\"\",3\n");
    ASSERT_EQ(Make("t.csv").status, 0);
    std::string bytes = ReadFileBytes("T.TST");
    ASSERT_EQ(bytes.size(), 181u);
    std::string expected = std::string("\x0B" "Caf\x82 means:", 12) + std::string(63, '\0');  // é is 82h
    expected += std::string("\x10" "small restaurant", 17) + std::string(9, '\0');
    expected += std::string("\x01" "b", 2) + std::string(24, '\0');
    expected += std::string("\x03" "ccc", 4) + std::string(22, '\0');
    expected += std::string(26, '\0');
    expected += std::string("\x01" "3", 2);
    ASSERT_EQ(expected.size(), 181u);
    EXPECT_EQ(bytes.substr(0, 75), expected.substr(0, 75));
    for (int offset : {75, 101, 127, 153}) EXPECT_EQ(bytes.substr(offset, 26), expected.substr(offset, 26)) << offset;
    EXPECT_EQ(bytes.substr(179), expected.substr(179));
}

TEST_F(MakeFixture, LengthsCountCodePage437CharactersNotUtf8Bytes) {
    // 74 and 25 characters, more bytes than that in UTF-8: they fit.
    std::string question = std::string(70, 'q') + "éèêë";
    std::string choice = std::string(21, 'c') + "äöüñ";
    WriteFileBytes("full.csv", question + "," + choice + ",b,c,d,2\n");
    Made made = Make("full.csv");
    ASSERT_EQ(made.status, 0) << made.err;
    std::string bytes = ReadFileBytes("FULL.TST");
    EXPECT_EQ(uint8_t(bytes[0]), 74);
    EXPECT_EQ(uint8_t(bytes[75]), 25);
    EXPECT_EQ(Show("FULL.TST").out,
              "question,choice1,choice2,choice3,choice4,answer\n" + question + "," + choice + ",b,c,d,2\n");
}

TEST_F(MakeFixture, FiftyItemsAreTheMost) {
    std::string csv = "question,choice1,choice2,choice3,choice4,answer\n";
    for (int i = 1; i <= 50; ++i) csv += 'q' + std::to_string(i) + ",a,b,c,d," + std::to_string(1 + i % 4) + "\n";
    WriteFileBytes("fifty.csv", csv);
    Made made = Make("fifty.csv");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadFileBytes("FIFTY.TST").size(), 50u * 181u);
    EXPECT_EQ(Show("FIFTY.TST").out, csv);
}

TEST_F(MakeFixture, DefaultNameIsBesideTheCsvAndAGivenNameKeepsItsCase) {
    std::filesystem::create_directory("lessons");
    WriteFileBytes("lessons/unit7.words.csv", "q,a,b,c,d,1\n");
    WriteFileBytes("lessons/lesson2.csv", "q,a,b,c,d,1\n");
    EXPECT_EQ(Make("lessons/lesson2.csv").out, "lessons/LESSON2.TST: 1 item\n");
    EXPECT_EQ(Make("lessons/lesson2.csv", "lessons/Mixed9.tst").status, 0);
    EXPECT_EQ(Entries("lessons"),
              (std::set<std::string>{"LESSON2.TST", "Mixed9.tst", "lesson2.csv", "unit7.words.csv"}));
    // The default for "unit7.words" is no name the program can open: said so, nothing written.
    Made made = Make("lessons/unit7.words.csv");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err,
              "lessons/UNIT7.WORDS.TST: the program can open only a name of 1 to 8 letters and digits followed by "
              ".TST; name another with -o\nlessons/UNIT7.WORDS.TST not written: 1 problem\n");
}

TEST_F(MakeFixture, ReplacingATestLeavesOnlyTheNewFile) {
    WriteFileBytes("old.csv", "q1,a,b,c,d,1\nq2,a,b,c,d,2\n");
    WriteFileBytes("new.csv", "fresh,a,b,c,d,4\n");
    ASSERT_EQ(Make("old.csv", "WORDS.TST").status, 0);
    chmod("WORDS.TST", 0444);  // marked read-only by hand: the new test still takes its place
    ASSERT_EQ(Make("new.csv", "WORDS.TST").status, 0);
    EXPECT_EQ(Show("WORDS.TST").out, "question,choice1,choice2,choice3,choice4,answer\nfresh,a,b,c,d,4\n");
    struct stat status {};
    ASSERT_EQ(stat("WORDS.TST", &status), 0);
    EXPECT_EQ(status.st_mode & 0200, 0200u) << "the program opens test files for writing too";
    EXPECT_EQ(Entries(), (std::set<std::string>{"WORDS.TST", "new.csv", "old.csv"}));
}

TEST_F(MakeFixture, AFailedWriteLeavesNothingBehind) {
    WriteFileBytes("t.csv", "q,a,b,c,d,1\n");
    Made made = Make("t.csv", "missing/T.TST");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "missing/T.TST: cannot write it: No such file or directory\n");
    std::filesystem::create_directory("T.TST");  // a directory in the way of the rename
    made = Make("t.csv");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "T.TST: cannot write it: Is a directory\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"T.TST", "t.csv"}));
    EXPECT_TRUE(Entries("T.TST").empty());
}

TEST_F(MakeFixture, AMissingCsvIsSaid) {
    Made made = Make("absent.csv");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "absent.csv: cannot read it: No such file or directory\n");
    EXPECT_TRUE(Entries().empty());
}

struct Rejection {
    std::string csv;
    const char* output;  // "" for the default, L.TST
    const char* problems;
};

const std::string Header = "question,choice1,choice2,choice3,choice4,answer\n";

// Each CSV is refused with these lines (then the count), and nothing is written.
const Rejection Rejections[] = {
    {"q,a,b,c,d,1\nQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ,a,b,c,d,1\n", "",
     "l.csv:2: the question has 75 characters; at most 74 fit\n"},
    {"q,a,b,c,abcdefghijklmnopqrstuvwxyz,1\n", "", "l.csv:1: choice 4 has 26 characters; at most 25 fit\n"},
    {"q,a,€uro,c,d,1\n", "", "l.csv:1: choice 2 holds a character that code page 437 lacks: \"€\" (U+20AC)\n"},
    {"“Smart” quotes,a,b,c,d,1\n", "",
     "l.csv:1: the question holds characters that code page 437 lacks: \"“\" (U+201C; type \" instead), "
     "\"”\" (U+201D; type \" instead)\n"},
    // Bytes that are not UTF-8 (an overlong slash, a lone surrogate) are read as Windows-1252,
    // whose characters here code page 437 lacks.
    {"q,\xC0\xAF,b,c,d,1\nq,a,\xED\xA0\x80,c,d,1\n", "",
     "l.csv:1: choice 1 holds characters that code page 437 lacks: \"À\" (U+00C0), \"¯\" (U+00AF); code page "
     "850 holds them\n"},
    {"q,a,b,c,d,1\nq,a,\xED\xA0\x80,c,d,1\n", "",
     "l.csv:2: choice 2 holds a character that code page 437 lacks: \"€\" (U+20AC)\n"},
    {"q,a,b,c,d,5\n", "", "l.csv:1: the answer is \"5\"; it must be 1, 2, 3 or 4\n"},
    {"q,a,b,c,d,0\n", "", "l.csv:1: the answer is \"0\"; it must be 1, 2, 3 or 4\n"},
    {"q,a,b,c,d,\n", "", "l.csv:1: the answer is \"\"; it must be 1, 2, 3 or 4\n"},
    {"q,a,b,c,d,1.0\n", "", "l.csv:1: the answer is \"1.0\"; it must be 1, 2, 3 or 4\n"},
    {"q,a,b,c,d,1\nq,a,b,c,d,one\n", "", "l.csv:2: the answer is \"one\"; it must be 1, 2, 3 or 4\n"},
    {"q,a,b,c,1\n", "", "l.csv:1: 5 fields where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
    {"q,a,b,c,d,1,x\n", "", "l.csv:1: 7 fields where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
    // Every problem of the row that stops the reading is listed, in the order of its fields.
    {"q,a,b,c,d,1\n" + std::string(75, 'Q') + ",a,b,€,abcdefghijklmnopqrstuvwxyz,x\n", "",
     "l.csv:2: the question has 75 characters; at most 74 fit\n"
     "l.csv:2: choice 3 holds a character that code page 437 lacks: \"€\" (U+20AC)\n"
     "l.csv:2: choice 4 has 26 characters; at most 25 fit\n"
     "l.csv:2: the answer is \"x\"; it must be 1, 2, 3 or 4\n"},
    // The delimiter is the one of the first row that splits into six fields.
    {"q;a;b;c;d;1\nq\nq,a,b,c,d,1\n", "",
     "l.csv:2: 1 field where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
    {"q;a;b;c;d;1\nq,a,b,c,d,1\n", "",
     "l.csv:2: 1 field where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
    {"q,a,b,c,d,1\nq;a;b;c;d;1\n", "",
     "l.csv:2: 1 field where 6 belong: question, choice1, choice2, choice3, choice4, answer (read as separated "
     "by commas, not semicolons)\n"},
    // A line break, a tab or another control code in a cell is refused where it lies; the lines
    // of a quoted break count.
    {"\"one\ntwo\nthree\",a,b,c,d,1\r\n\"x\",\"y\r\nz\",b,c,d,9\r\n", "",
     "l.csv:1: column 1 (question): a line break inside the cell; the program shows each text on one line, so "
     "write it on one line\n"},
    {"q,a,b,c,d,1\r\n\"x\",\"y\r\nz\",b,c,d,9\r\n", "",
     "l.csv:2: column 2 (choice1): a line break inside the cell; the program shows each text on one line, so "
     "write it on one line\n"},
    {"q,\"one\ntwo\",b,c,d,1\nq,a,b\r\n", "",
     "l.csv:1: column 2 (choice1): a line break inside the cell; the program shows each text on one line, so "
     "write it on one line\n"},
    {"\"a\nb\",\"c\",d,\"e\tf\",g,1\n", "",
     "l.csv:1: column 1 (question): a line break inside the cell; the program shows each text on one line, so "
     "write it on one line\n"},
    {"q,a\x1B]0;title\x07,b,c,d,1\n", "", "l.csv:1: column 2 (choice1): the control code U+001B inside the cell; remove it\n"},
    {"q,\xC2\x9B" "2J,b,c,d,1\n", "", "l.csv:1: column 2 (choice1): the control code U+009B inside the cell; remove it\n"},
    {"q,a\x7F,b,c,d,1\n", "", "l.csv:1: column 2 (choice1): the control code U+007F inside the cell; remove it\n"},
    {"q,a,b,\"c\td\",d,1\n", "", "l.csv:1: column 4 (choice3): a tab inside the cell; the program would show it as a symbol\n"},
    {"q,a,b,c,d,1\n5\" long,a,b,c,d,1\n", "",
     "l.csv:2: a quote out of place: a field that holds a quote must be quoted whole, with the quote doubled\n"},
    {"q,a,b,c,d,1\n\"open,a,b,c,d,1\nq,a,b,c,d,1\n", "",
     "l.csv:2: a quoted field is not closed: its closing quote is missing\n"},
    {"", "", "l.csv: no items\n"},
    {"question,choice1,choice2,choice3,choice4,answer\r\n,,,,,\r\n", "", "l.csv: no items\n"},
    {"q,a,b,c,d,1\n", "LESSON123.TST",
     "LESSON123.TST: the program can open only a name of 1 to 8 letters and digits followed by .TST; "
     "name another with -o\n"},
    {"q,a,b,c,d,1\n", "LES-1.TST",
     "LES-1.TST: the program can open only a name of 1 to 8 letters and digits followed by .TST; "
     "name another with -o\n"},
    {"q,a,b,c,d,1\n", "L.TXT",
     "L.TXT: the program can open only a name of 1 to 8 letters and digits followed by .TST; name another with -o\n"},
    {"q,a,b,c,d,1\n", ".TST",
     ".TST: the program can open only a name of 1 to 8 letters and digits followed by .TST; name another with -o\n"},
    // The name's problem first, then the first row refused, where the reading stops.
    {"q,a,b,c,d,7\nq,a,b\n€,a,b,c,d,1\n", "L.TST.TST",
     "L.TST.TST: the program can open only a name of 1 to 8 letters and digits followed by .TST; "
     "name another with -o\n"
     "l.csv:1: the answer is \"7\"; it must be 1, 2, 3 or 4\n"},
};

TEST_F(MakeFixture, EveryRejectionIsListedWithItsLineAndNothingIsWritten) {
    for (const Rejection& rejection : Rejections) {
        WriteFileBytes("l.csv", rejection.csv);
        Made made = Make("l.csv", rejection.output);
        std::string target = *rejection.output ? rejection.output : "L.TST";
        int count = 0;
        for (const char* c = rejection.problems; *c; ++c) count += *c == '\n';
        EXPECT_EQ(made.status, 1) << rejection.csv;
        EXPECT_EQ(made.err, rejection.problems + target + " not written: " + std::to_string(count) +
                                (count == 1 ? " problem\n" : " problems\n"))
            << rejection.csv;
        EXPECT_EQ(made.out, "");
        EXPECT_EQ(Entries(), std::set<std::string>{"l.csv"}) << rejection.csv;
    }
}

TEST_F(MakeFixture, MoreThanFiftyItemsIsSaidOnceAtTheFiftyFirst) {
    std::string csv = Header;
    for (int i = 1; i <= 53; ++i) csv += "q,a,b,c,d,1\n";
    WriteFileBytes("many.csv", csv);
    Made made = Make("many.csv");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err,
              "many.csv:52: more than 50 items; the program asks at most 50\nMANY.TST not written: 1 problem\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"many.csv"});
}

TEST_F(MakeFixture, ANameThatDiffersOnlyInCaseIsNotMadeBesideAnother) {
    // The program finds names ignoring case, so a second spelling would leave it to chance which
    // of the two tests a student gets.
    WriteFileBytes("lesson1.tst", "old");
    WriteFileBytes("lesson1.csv", "q,a,b,c,d,1\n");
    Made made = Make("lesson1.csv");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err,
              "LESSON1.TST: lesson1.tst is there already, and the program does not tell the two names apart; "
              "remove it or write to that name\nLESSON1.TST not written: 1 problem\n");
    EXPECT_EQ(ReadFileBytes("lesson1.tst"), "old");
    EXPECT_EQ(Make("lesson1.csv", "lesson1.tst").status, 0);
    EXPECT_EQ(Entries(), (std::set<std::string>{"lesson1.csv", "lesson1.tst"}));
}

// make reads no further than the first row it refuses: what comes after it, here faults of other
// kinds that it would report had it read them (bytes in no encoding it knows, a quoted field left
// open, a row too many), is never looked at.
TEST_F(MakeFixture, TheReadingStopsAtTheFirstRefusedRow) {
    std::string fifty;
    for (int i = 1; i <= 50; ++i) fifty += "q,a,b,c,d,1\n";
    const struct {
        const char* what;
        std::string csv;
        std::string err;
    } cases[] = {
        // 81h is no character in Windows-1252 either; read whole, the file would be refused for it.
        {"bytes in no encoding after it", Header + "q,a,b,c,d,1\nq,a,b,c,d,9\nq,\x81,b,c,d,1\n",
         "l.csv:3: the answer is \"9\"; it must be 1, 2, 3 or 4\n"},
        {"a quoted field left open after it", "q,a,b,c,d,1\nq,a,b\n\"open,a,b,c,d,1\n",
         "l.csv:2: 3 fields where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
        {"the fifty-first item, and a million more rows and a bad byte after it",
         Header + fifty + [] {
             std::string more;
             for (int i = 0; i < 1000000; ++i) more += "q,a,b,c,d,2\n";
             return more;
         }() + "\x81\n",
         "l.csv:52: more than 50 items; the program asks at most 50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("l.csv", c.csv);
        Made made = Make("l.csv");
        EXPECT_EQ(made.status, 1);
        EXPECT_EQ(made.err, c.err + "L.TST not written: 1 problem\n");
        EXPECT_EQ(Entries(), std::set<std::string>{"l.csv"});
    }
    // Read whole, the same bytes in no encoding are what refuses the file.
    WriteFileBytes("l.csv", Header + "q,a,b,c,d,1\nq,\x81,b,c,d,1\n");
    EXPECT_EQ(Make("l.csv").err,
              "l.csv: neither UTF-8 nor Windows-1252 (byte 63); save the sheet as \"CSV UTF-8\"\nL.TST not written\n");
}

// A file without a mark is read as UTF-8 until a byte says otherwise, and then read again from
// its start as Windows-1252: the é of the last row decides for the whole file.
TEST_F(MakeFixture, AWindows1252ByteLateInTheFileDecidesForAllOfIt) {
    std::string csv = Header;
    for (int i = 1; i < 50; ++i) csv += "q" + std::to_string(i) + ",a,b,c,d,1\n";
    csv += "Caf\xE9,a,b,c,d,2\n";
    WriteFileBytes("l.csv", csv);
    Made made = Make("l.csv");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "L.TST: 50 items (read as Windows-1252, a guess over code page 437 (--encoding cp437), "
                        "separated by commas)\n");
    std::string shown = Show("L.TST").out;
    EXPECT_EQ(shown.substr(shown.rfind('\n', shown.size() - 2)), "\nCafé,a,b,c,d,2\n");
}

// Fields of two million bytes, which make never holds whole, are refused as a short field of the
// same kind would be: measured, their missing characters named, the answer quoted in part.
TEST_F(MakeFixture, AFieldTooLongToHoldIsRefusedByWhatItHolds) {
    const std::string huge(2000000, 'w');
    std::string euros;
    for (int i = 0; i < 500000; ++i) euros += i % 2 ? "€" : "ab";
    const struct {
        std::string csv;
        std::string err;
    } cases[] = {
        {huge + ",a,b,c,d,1\n", "l.csv:1: the question has 2000000 characters; at most 74 fit\n"},
        {"q,a,b,\"" + huge + "\",d,1\n", "l.csv:1: choice 3 has 2000000 characters; at most 25 fit\n"},
        {"q," + euros + ",b,c,d,1\n",
         "l.csv:1: choice 1 holds a character that code page 437 lacks: \"€\" (U+20AC)\n"},
        {"q,a,b,c,d," + huge + "\n",
         "l.csv:1: the answer is \"" + std::string(1024, 'w') + "...\"; it must be 1, 2, 3 or 4\n"},
        {"q,a,b,c,d,1" + std::string(3000000, ',') + "x\n",
         "l.csv:1: 3000006 fields where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"},
        {"q,a\x01" + huge + ",b,c,d,1\n", "l.csv:1: column 2 (choice1): the control code U+0001 inside the cell; remove it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err.substr(0, 40));
        WriteFileBytes("l.csv", c.csv);
        Made made = Make("l.csv");
        EXPECT_EQ(made.status, 1);
        EXPECT_EQ(made.err, c.err + "L.TST not written: 1 problem\n");
    }
    // Trailing empty columns by the million are a spreadsheet's, and dropped.
    WriteFileBytes("l.csv", "q,a,b,c,d,1" + std::string(3000000, ',') + "\n");
    EXPECT_EQ(Make("l.csv").out, "L.TST: 1 item\n");
}

}  // namespace
