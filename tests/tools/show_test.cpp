// quillora-tool show: test files written by any editor, shown as far as they are sound.
#include <sstream>

#include "commands.h"
#include "tool_fixture.h"

namespace {

// Runs ShowTest on test files written byte by byte and checks its status, its CSV output and its
// messages, which Show collects from two in-memory streams into a Shown. Sound records must appear
// up to the first problem, and the error text must name that problem. Record1 and Record2 are the
// building blocks that most of the tests join, cut or damage.
struct Shown {
    int status;
    std::string out;
    std::string err;
};

Shown Show(const std::string& test) {
    std::ostringstream out, err;
    int status = ShowTest(test, out, err);
    return {status, out.str(), err.str()};
}

using ShowFixture = ToolFixture;

const std::string Header = "question,choice1,choice2,choice3,choice4,answer\n";
const std::string Record1 = TestRecord("One?", {"a", "b", "c", "d"}, "1", 'x');
// Byte 0x82 is é in code page 437, so the output must be converted to UTF-8. The empty third
// choice must still leave its place between two commas, and the \xFF filler must not show up
// anywhere.
const std::string Record2 = TestRecord("Two?", {"\x82t\x82", "\x01", "", "d"}, "2", '\xFF');

TEST_F(ShowFixture, OnlyTheCountedBytesOfEachFieldAreShown) {
    // Another editor left other bytes beyond the texts; code 1 is the face the screen shows.
    WriteFileBytes("A.TST", Record1 + Record2);
    Shown shown = Show("A.TST");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, Header + "One?,a,b,c,d,1\nTwo?,été,☺,,d,2\n");
    EXPECT_EQ(shown.err, "");
}

TEST_F(ShowFixture, AnIncompleteLastRecordIsReportedAfterTheWholeOnes) {
    WriteFileBytes("CUT.TST", Record1 + Record2 + Record1.substr(0, 10));
    Shown shown = Show("CUT.TST");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, Header + "One?,a,b,c,d,1\nTwo?,été,☺,,d,2\n");
    EXPECT_EQ(shown.err, "CUT.TST: record 3 is incomplete: 10 of 181 bytes\n");
}

TEST_F(ShowFixture, ALengthByteBeyondItsFieldStopsTheShowAtThatRecord) {
    struct Case {
        int offset;
        uint8_t length;
        const char* problem;
    };
    // The offsets follow the 181-byte record: the question takes 1 + 74 bytes, each choice 1 + 25,
    // the answer 1 + 1. Choice 4 therefore starts at 75 + 3 * 26 = 153 and the answer at 179. The
    // first, second and fourth lengths are just one too large; 200 also shows that the byte is
    // read as unsigned.
    const Case cases[] = {
        {0, 75, "the question has the length byte 75, beyond its field of 74"},
        {75 + 26, 26, "choice 2 has the length byte 26, beyond its field of 25"},
        {153, 200, "choice 4 has the length byte 200, beyond its field of 25"},
        {179, 2, "the answer has the length byte 2, beyond its field of 1"},
    };
    for (const Case& c : cases) {
        std::string bad = Record2;
        bad[size_t(c.offset)] = char(c.length);
        // A sound record and a 4-byte tail follow the damaged one. Neither may be shown or
        // reported, because reading ends at the first bad length.
        WriteFileBytes("BAD.TST", Record1 + bad + Record1 + "tail");
        Shown shown = Show("BAD.TST");
        EXPECT_EQ(shown.status, 1);
        EXPECT_EQ(shown.out, Header + "One?,a,b,c,d,1\n");
        EXPECT_EQ(shown.err, std::string("BAD.TST: record 2: ") + c.problem + "; records from 2 on are not shown\n");
    }
}

TEST_F(ShowFixture, EmptyLongAndMissingFiles) {
    WriteFileBytes("EMPTY.TST", "");
    Shown shown = Show("EMPTY.TST");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, Header);

    std::string records;
    for (int i = 0; i < 51; ++i) records += Record1;
    WriteFileBytes("LONG.TST", records);
    shown = Show("LONG.TST");
    EXPECT_EQ(shown.status, 0);
    // All 51 records are shown, below one heading line. Passing the limit of 50 gives a note on
    // the error stream but leaves the status at 0.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 52);
    EXPECT_EQ(shown.err, "LONG.TST: note: 51 records; the program asks only the first 50\n");

    shown = Show("NONE.TST");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, "NONE.TST: no such file\n");
}

}  // namespace

TEST_F(ShowFixture, TheScoreLogGivenToShowIsNamedForWhatItIs) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann", "LESSON1", " 75.00"));
    // One log record is 62 bytes and two are 124, both short of a 181-byte test record. The answer
    // must still name the log rather than report an incomplete record, even without the usual file
    // name.
    WriteFileBytes("results.dat", ScoreRecordFor("Ann", "LESSON1", " 75.00") + ScoreRecordFor("Bob", "LESSON1", "100.00"));
    for (const char* log : {"QUARB.SCR", "results.dat"}) {
        Shown shown = Show(log);
        EXPECT_EQ(shown.status, 1);
        EXPECT_EQ(shown.out, "");
        EXPECT_EQ(shown.err, std::string(log) + ": the score log, not a test file; `quillora-tool scores " + log +
                                 "` lists its results\n");
    }
}
