// Nothing from a file, a field or a file name reaches the teacher's terminal as a control: an OSC
// title change, a screen clear and 8-bit C1 codes come out as "\x1b"-style escapes (or are
// refused with their code), in the tool's messages as in its listings and its report.
#include <sstream>

#include "commands.h"
#include "report/journal_reading.h"
#include "text/printable_text.h"
#include "tool_fixture.h"

namespace {

struct Said {
    int status;
    std::string out;
    std::string err;
};

// The controls a hostile text might carry: C0 (ESC, BEL, CR), DEL, C1 as one byte and in UTF-8.
// Line feeds end the tool's own lines and are allowed.
std::string ControlsIn(const std::string& text) {
    std::string found;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t byte = uint8_t(text[i]);
        bool c1InUtf8 = byte == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 &&
                        uint8_t(text[i + 1]) <= 0x9F;
        bool loneC1 = byte >= 0x80 && byte <= 0x9F && (i == 0 || (uint8_t(text[i - 1]) & 0x80) == 0);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || c1InUtf8 || loneC1) found += std::to_string(i) + " ";
    }
    return found;
}

TEST(Printable, ControlsAndStrayBytesBecomeEscapes) {
    struct Case {
        const char* text;
        bool keepLineFeeds;
        const char* printable;
    };
    const Case cases[] = {
        {"plain: é ♥ ║ ½", false, "plain: é ♥ ║ ½"},
        {"\x1b]0;owned\x07", false, "\\x1b]0;owned\\x07"},
        {"\x1b[2J\x1b[H", false, "\\x1b[2J\\x1b[H"},
        {"a\rb\tc\x7f", false, "a\\x0db\\x09c\\x7f"},
        {"one\ntwo", false, "one\\x0atwo"},
        {"one\ntwo", true, "one\ntwo"},
        {"\x9b" "2J \x9d" "0;t\x9c", false, "\\x9b2J \\x9d0;t\\x9c"},  // 8-bit CSI, OSC, ST
        {"\xc2\x9b" "2J", false, "\\x9b2J"},                           // CSI as UTF-8
        {"\xff cut \xe2\x82", false, "\\xff cut \\xe2\\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(Printable(c.text, c.keepLineFeeds), c.printable);
    }
}

using PrintableFixture = ToolFixture;

TEST_F(PrintableFixture, MakeRepeatsNoControlFromTheCsv) {
    struct Case {
        const char* name;
        std::string csv;
        std::string expected;  // a line of the messages
    };
    const Case cases[] = {
        {"an OSC title change in the answer", "q,a,b,c,d,\x1b]0;owned\x07\n",
         "bad.csv:1: column 6 (answer): the control code U+001B inside the cell; remove it"},
        {"a screen clear in a choice", "q,a,\x1b[2J\x1b[H,c,d,1\n",
         "bad.csv:1: column 3 (choice2): the control code U+001B inside the cell; remove it"},
        {"an 8-bit CSI, which Windows-1252 reads as a quote mark", "q,a,b,c,d,\x9b" "2J\n",
         "bad.csv:1: the answer is \"›2J\"; it must be 1, 2, 3 or 4"},
        {"an 8-bit OSC, which no encoding the tool reads has", "q,a,b,c,d,\x9d" "0;t\x9c\n",
         "bad.csv: neither UTF-8 nor Windows-1252"},
        {"CSI as UTF-8 in a choice", "q,a,\xc2\x9b" "2J,c,d,1\n",
         "bad.csv:1: column 3 (choice2): the control code U+009B inside the cell; remove it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes("bad.csv", c.csv);
        std::ostringstream out, err;
        int status = MakeTest("bad.csv", "", out, err);
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
        EXPECT_EQ(ControlsIn(err.str()), "") << err.str();
    }
}

TEST_F(PrintableFixture, FileNamesInMessagesAreEscaped) {
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J\x9b";
    std::ostringstream out, err;
    EXPECT_EQ(MakeTest(hostile + ".csv", "", out, err), 1);
    EXPECT_EQ(ShowTest(hostile + ".TST", out, err), 1);
    EXPECT_EQ(ShowScores(hostile, false, out, err), 1);
    EXPECT_EQ(CreateScoreLog(hostile, false, out, err), 1);
    EXPECT_EQ(ControlsIn(err.str()), "") << err.str();
    EXPECT_NE(err.str().find("\\x1b]0;owned\\x07\\x1b[2J\\x9b.csv: cannot read it"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");

    // A name planted in a class directory, which check lists.
    std::filesystem::create_directory("class");
    WriteFileBytes("class/" + hostile + ".TST", TestRecord("q", {"a", "b", "c", "d"}, "1"));
    std::ostringstream checked;
    CheckClass("class", checked, err);
    EXPECT_EQ(ControlsIn(checked.str()), "") << checked.str();
    EXPECT_NE(checked.str().find("\\x1b]0;owned\\x07"), std::string::npos) << checked.str();
    EXPECT_EQ(ControlsIn(err.str()), "") << err.str();

    // The words of a command line that CLI11 repeats, as when the shell expanded a planted name.
    ToolRun run = RunTool({"show", "A.TST", hostile});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ControlsIn(run.err), "") << run.err;
    EXPECT_NE(run.err.find("\\x1b]0;owned"), std::string::npos) << run.err;
}

// Code page 437 has glyphs for its control codes: the listings show those, as the screen does.
TEST_F(PrintableFixture, ListingsShowControlCodesAsTheirGlyphs) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("\x1b]0;x\x07", "\x1b[2J", "\x9b"));
    std::ostringstream out, err;
    EXPECT_EQ(ShowScores("QUARB.SCR", false, out, err), 0) << err.str();
    EXPECT_EQ(ControlsIn(out.str()), "") << out.str();
    EXPECT_NE(out.str().find("←]0;x•"), std::string::npos) << out.str();
    WriteFileBytes("T.TST", TestRecord("\x1b]0;x\x07", {"\x1b[2J", "\x9b", "\x7f", "\x85"}, "1"));
    std::ostringstream shown;
    EXPECT_EQ(ShowTest("T.TST", shown, err), 0) << err.str();
    EXPECT_EQ(ControlsIn(shown.str()), "") << shown.str();
    EXPECT_NE(shown.str().find("←]0;x•,←[2J,¢,⌂,à,1"), std::string::npos) << shown.str();
}

// The journal is appended to by every student account, so its texts may be forged: the report
// shows a name and a damaged line's fields as texts, never as controls.
TEST_F(PrintableFixture, TheReportShowsForgedJournalTextsAsEscapes) {
    WriteFileBytes("QUARB.CSV", std::string(JournalHeader) + "\n" +
                                    "2026-12-01T10:00:00+01:00,acc,\x1b]0;owned\x07,WORDS,2,2,100.00,"
                                    "SUPER WORD SCHOLAR.,12,12,60\n"
                                    "\x1b[2J\x1b[H,acc,Ann,WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12,60\n");
    ToolRun run = RunTool({"report"});
    EXPECT_EQ(run.status, 1) << run.err;  // the damaged line is left out and said
    EXPECT_EQ(ControlsIn(run.out), "") << run.out;
    EXPECT_EQ(ControlsIn(run.err), "") << run.err;
    EXPECT_NE(run.out.find("\\x1b]0;owned\\x07"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("QUARB.CSV:3: finished: \"\\x1b[2J\\x1b[H\""), std::string::npos) << run.err;
}

}  // namespace
