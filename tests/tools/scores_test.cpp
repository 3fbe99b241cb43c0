// quillora-tool scores: the score log, record by record as the program appends them.
#include <algorithm>
#include <sstream>

#include "commands.h"
#include "tool_fixture.h"

namespace {

// Writes score logs byte by byte, runs ShowScores on them and compares its status, output and
// error text with what is expected. Scores catches both streams in memory and returns them in a
// Listed, so a test sees what was printed and on which stream. The logs are built from 62-byte
// records, which the tests join, cut or overwrite at plain offsets.
struct Listed {
    int status;
    std::string out;
    std::string err;
};

Listed Scores(const std::string& log, bool asCsv) {
    std::ostringstream out, err;
    int status = ShowScores(log, asCsv, out, err);
    return {status, out.str(), err.str()};
}

using ScoresFixture = ToolFixture;

// Three runs; "Zo\x89" is Zoë in code page 437.
const std::string ThreeRecords = ScoreRecordFor("Ann Lee", "LESSON1", " 66.67") +
                                 ScoreRecordFor("Zo\x89", "SCIENCE", "100.00") +
                                 ScoreRecordFor("Maximilian Oberhausen", "ADVANCED", "  3.13");

// Column widths follow the longest entry: "Maximilian Oberhausen" has 21 characters, so with the
// gap of two the Test column starts after 23. The ë takes two bytes in UTF-8 but one column, so
// padding has to count characters, not bytes. Percentages line up on the right.
TEST_F(ScoresFixture, TheLogAsAnAlignedTable) {
    WriteFileBytes("QUARB.SCR", ThreeRecords);
    Listed listed = Scores("QUARB.SCR", false);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, R"(Student                Test      Kind  Percent
Ann Lee                LESSON1   TST*    66.67
Zoë                    SCIENCE   TST*   100.00
Maximilian Oberhausen  ADVANCED  TST*     3.13
)");
    EXPECT_EQ(listed.err, "");
}

TEST_F(ScoresFixture, TheLogAsCsvFromTheDirectoryThatHoldsIt) {
    std::filesystem::create_directory("class");
    // The comma forces quotes around this name, and its leading blank must survive inside them.
    // The blanks that pad a percentage to six characters are dropped instead: " 50.00" comes out
    // as 50.00.
    WriteFileBytes("class/QUARB.SCR", ThreeRecords + ScoreRecordFor(" Lee, Ann", "L2", " 50.00"));
    Listed listed = Scores("class", true);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, R"(student,test,kind,percentage
Ann Lee,LESSON1,TST*,66.67
Zoë,SCIENCE,TST*,100.00
Maximilian Oberhausen,ADVANCED,TST*,3.13
" Lee, Ann",L2,TST*,50.00
)");
}

TEST_F(ScoresFixture, AnIncompleteTailIsReportedNotHidden) {
    // Together the two pieces are the first 72 bytes of the log: one whole record and 10 bytes of
    // the second. The whole one is still listed, with columns sized for it alone.
    WriteFileBytes("QUARB.SCR", ThreeRecords.substr(0, 62) + ThreeRecords.substr(62, 10));
    Listed listed = Scores("QUARB.SCR", false);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, R"(Student  Test     Kind  Percent
Ann Lee  LESSON1  TST*    66.67
)");
    EXPECT_EQ(listed.err,
              "QUARB.SCR: record 2 is incomplete: 10 of 62 bytes; the next result will be written over it\n");
}

TEST_F(ScoresFixture, ALengthByteBeyondItsFieldStopsTheListing) {
    std::string bad = ThreeRecords;
    // Record 2 starts at 62 and its test name's length byte is at 41 within it. One length byte
    // and 8 characters lead to the kind at 50, and 1 + 4 more to the percentage at 55, whose 1 + 6
    // bytes end the record at 62.
    bad[62 + 41] = 9;  // the second record's test name claims 9 of its 8 characters
    WriteFileBytes("QUARB.SCR", bad);
    Listed listed = Scores("QUARB.SCR", true);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "student,test,kind,percentage\nAnn Lee,LESSON1,TST*,66.67\n");
    EXPECT_EQ(listed.err,
              "QUARB.SCR: record 2: the test name has the length byte 9, beyond its field of 8; records from 2 on "
              "are not shown\n");
}

// The program finds its log ignoring case, the exact name first: the tool reads the same one.
TEST_F(ScoresFixture, TheLogIsFoundAsTheProgramFindsIt) {
    std::filesystem::create_directory("class");
    WriteFileBytes("class/quarb.scr", ScoreRecordFor("Ann Lee", "LESSON1", " 66.67"));
    Listed listed = Scores("class", true);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "student,test,kind,percentage\nAnn Lee,LESSON1,TST*,66.67\n");

    // Where file names are case-sensitive, both spellings now exist and the row for Bo shows that
    // the exact one was read.
    WriteFileBytes("class/QUARB.SCR", ScoreRecordFor("Bo", "GLAD", "  0.00"));
    listed = Scores("class/QUARB.SCR", true);
    EXPECT_EQ(listed.out, "student,test,kind,percentage\nBo,GLAD,TST*,0.00\n");
}

TEST_F(ScoresFixture, AnEmptyLogAndNoLog) {
    WriteFileBytes("QUARB.SCR", "");
    Listed listed = Scores("QUARB.SCR", false);
    EXPECT_EQ(listed.status, 0);
    // With no rows to measure, each column is as wide as its heading. An empty log is a success,
    // while a missing one gives status 1 and not even the headings.
    EXPECT_EQ(listed.out, "Student  Test  Kind  Percent\n");

    std::filesystem::create_directory("none");
    listed = Scores("none", false);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err,
              "none/QUARB.SCR: no such file\n"
              "none/QUARB.SCR: results are kept only once `quillora-tool new-log` has created the log\n");
}

// The log is read in pieces of 64 KiB, which 62-byte records do not divide: records that lie
// across the pieces' edges come out whole, in both listings, and a damaged one far down stops both.
TEST_F(ScoresFixture, ALogLongerThanOneReadIsListedRecordForRecord) {
    std::string log, csv = "student,test,kind,percentage\n", table = "Student  Test  Kind  Percent\n";
    // The 2500 records make 155000 bytes, so the log spans three pieces. The first edge, at 65536,
    // falls 2 bytes into record 1058, since 1057 * 62 = 65534.
    for (int i = 0; i < 2500; ++i) {
        std::string name = "S" + std::to_string(10000 + i), test = "T" + std::to_string(i % 97);
        log += ScoreRecordFor(name, test, " 50.00");
        csv += name + "," + test + ",TST*,50.00\n";
        // Names have 6 characters under the 7 of "Student", hence three blanks. Tests run from T0
        // to T96, at most 3 characters, so the padding to the 4 of "Test" cannot go negative.
        table += name + "   " + test + std::string(4 - test.size(), ' ') + "  TST*    50.00\n";
    }
    WriteFileBytes("QUARB.SCR", log);
    // Compared whole, but not printed whole: a difference would fill screens.
    EXPECT_TRUE(Scores("QUARB.SCR", true).out == csv);
    Listed listed = Scores("QUARB.SCR", false);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out == table) << listed.out.substr(0, 200);

    log[2200 * 62 + 50] = 5;  // record 2201's kind claims 5 of its 4 characters
    WriteFileBytes("QUARB.SCR", log);
    for (bool asCsv : {false, true}) {
        listed = Scores("QUARB.SCR", asCsv);
        EXPECT_EQ(listed.status, 1);
        // The heading line and the 2200 records before the damaged one.
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2201);
        EXPECT_EQ(listed.err, "QUARB.SCR: record 2201: the kind has the length byte 5, beyond its field of 4; "
                              "records from 2201 on are not shown\n");
    }
}

}  // namespace

TEST_F(ScoresFixture, ATestFileGivenToScoresIsNamedForWhatItIs) {
    std::string item = TestRecord("One?", {"a", "b", "c", "d"}, "1");
    WriteFileBytes("LESSON1.TST", item);
    // A second name without the .TST ending, and two items instead of one, must give the same
    // answer. No heading is printed either, so the file is recognised before any output.
    WriteFileBytes("lesson.dat", item + item);
    for (const char* test : {"LESSON1.TST", "lesson.dat"}) {
        Listed listed = Scores(test, false);
        EXPECT_EQ(listed.status, 1);
        EXPECT_EQ(listed.out, "");
        EXPECT_EQ(listed.err, std::string(test) + ": a test file, not the score log; `quillora-tool show " + test +
                                  "` shows its items\n");
    }
}
