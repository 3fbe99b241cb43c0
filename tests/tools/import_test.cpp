// quillora-tool make on what spreadsheets really save: each kind of export, how it is read and
// the test it gives.
#include <sstream>

#include "commands.h"
#include "tool_fixture.h"

namespace {

// UTF-16 of a UTF-8 text (characters of the first plane), with its byte order mark.
std::string Utf16(const std::string& utf8, bool littleEndian) {
    // Each mark is two bytes, FF FE or FE FF. A test that wants unmarked text cuts them off again
    // with substr(2).
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (size_t i = 0; i < utf8.size();) {
        auto byte = uint8_t(utf8[i]);
        char32_t c = byte;
        // The lead byte tells how many continuation bytes follow: none below C0h, one from C0h,
        // two from E0h. For é, bytes C3 A9, the lead keeps its low five bits (3) and the next byte
        // adds six more: 3 * 64 + 29h = E9h.
        int extra = byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        if (extra) c = byte & (extra == 2 ? 0x0F : 0x1F);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
        i += size_t(extra) + 1;
        char low = char(c & 0xFF), high = char(c >> 8);
        // The braces build a string of exactly two characters, so a zero byte is kept: q becomes
        // 71 00 in little-endian order and 00 71 in big-endian.
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// One row of the table below. Just one of out and err is filled in each row, and an empty out is
// what the loop takes as a refusal, skipping the check of shown.
struct Export {
    const char* kind;
    std::string bytes;
    const char* out;       // what make says on success ("" when it refuses)
    const char* err;       // what it says on refusal
    const char* shown;     // the first item row as show gives it back
};

using ImportFixture = ToolFixture;

// --encoding overrides the detection, and says so when the bytes are not in that encoding.
TEST_F(ImportFixture, TheEncodingChosenOverridesTheGuess) {
    const struct {
        const char* encoding;
        // The utf-16 row has its mark cut off, so only the option tells make the encoding; such
        // bytes are then read as little-endian. In the utf-8 row the lone E9h is the third byte,
        // after "q,", which is the byte 3 of the expected message.
        std::string bytes;
        const char* out;
        const char* shown;
    } cases[] = {
        {"windows-1252", "Stra\xE1" "e:,street,r\xA1o,b,c,1\n", "L.TST: 1 item (read as Windows-1252, separated by commas)\n",
         "Straáe:,street,r¡o,b,c,1\n"},
        {"CP437", "R\x82sum\x82:,a,b,c,d,1\n", "L.TST: 1 item (read as code page 437, separated by commas)\n",
         "Résumé:,a,b,c,d,1\n"},
        {"utf-16", Utf16("q,\u00e9,b,c,d,1\n", true).substr(2), "L.TST: 1 item (read as UTF-16 LE, separated by commas)\n",
         "q,é,b,c,d,1\n"},
        {"utf-8", "q,\xE9,b,c,d,1\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // Without this, a test left by the previous pass could be shown in place of the one this
        // pass should make. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove("L.TST");
        WriteFileBytes("l.csv", c.bytes);
        std::ostringstream out, err;
        // The empty name asks for the default, L.TST, and the delimiter 0 leaves make to find the
        // separator itself; only the encoding is forced.
        int status = MakeTest("l.csv", "", out, err, 0, c.encoding);
        EXPECT_EQ(out.str(), c.out);
        if (!*c.out) {
            EXPECT_EQ(status, 1);
            // This text fits the utf-8 row alone; another refused row would need its own expected
            // message in the table.
            EXPECT_EQ(err.str(), "l.csv: not UTF-8 as --encoding says (byte 3)\nL.TST not written\n");
            continue;
        }
        ASSERT_EQ(status, 0) << err.str();
        std::ostringstream shown, shownErr;
        ASSERT_EQ(ShowTest("L.TST", shown, shownErr), 0);
        // What follows the first line break is everything after the header row. Each accepted case
        // has one item, so the whole remainder must match.
        EXPECT_EQ(shown.str().substr(shown.str().find('\n') + 1), c.shown);
    }
    // A name that is no known encoding ends with status 2, apart from the 1 of a file that is
    // refused.
    ToolRun unknown = RunTool({"make", "l.csv", "--encoding", "latin-9"});
    EXPECT_EQ(unknown.status, 2);
}

// The reading is told in parentheses unless it is UTF-8 with commas. In the row cut in half, the
// mark and three characters fill 8 bytes, so the stray 71h is the byte 9 named in the refusal.
TEST_F(ImportFixture, EachKindOfSpreadsheetExportIsReadOrRefusedWithItsPlace) {
    const std::string header = "question,choice1,choice2,choice3,choice4,answer";
    const Export exports[] = {
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + header + "\r\nCafé means:,small restaurant,hat,dance,boat,1\r\n",
         "L.TST: 1 item\n", "", "Café means:,small restaurant,hat,dance,boat,1\n"},
        {"UTF-16 LE, tab-separated (\"Unicode Text\")",
         Utf16("question\tchoice1\tchoice2\tchoice3\tchoice4\tanswer\r\nNaïve, in short:\tsimple\t\"a, b\"\tc\td\t1\r\n"
               "Élan:\tflair\tx\ty\tz\t1\r\n",
               true),
         "L.TST: 2 items (read as UTF-16 LE, separated by tabs)\n", "", "\"Naïve, in short:\",simple,\"a, b\",c,d,1\n"},
        {"UTF-16 BE, comma-separated", Utf16(header + "\nÜber:,over,under,beside,near,1\n", false),
         "L.TST: 1 item (read as UTF-16 BE, separated by commas)\n", "", "Über:,over,under,beside,near,1\n"},
        {"Windows-1252 with é", "R\xE9sum\xE9 means:,summary,resume,result,rest,1\r\n",
         "L.TST: 1 item (read as Windows-1252, a guess over code page 437 (--encoding cp437), separated by commas)\n", "",
         "Résumé means:,summary,resume,result,rest,1\n"},
        {"code page 437 with ß á í ó ú, which Windows-1252 would read as Straáe, r¡o, coraz¢n",
         "Stra\xE1" "e:,street,r\xA1o,coraz\xA2n,men\xA3,1\n",
         "L.TST: 1 item (read as code page 437, a guess over Windows-1252 (--encoding windows-1252), separated by "
         "commas)\n", "", "Straße:,street,río,corazón,menú,1\n"},
        {"semicolons, a decimal comma elsewhere in the row",
         "question;choice1;choice2;choice3;choice4;answer\n2,5 cm is about:;an inch;a foot;a yard;a mile;1\n",
         "L.TST: 1 item (read as UTF-8, separated by semicolons)\n", "", "\"2,5 cm is about:\",an inch,a foot,a yard,a mile,1\n"},
        {"trailing empty columns", header + ",,,\nq,a,b,c,d,2,,\n", "L.TST: 1 item\n", "", "q,a,b,c,d,2\n"},
        {"a cell with a line break", header + "\n\"two\nlines\",a,b,c,d,2\n", "",
         "l.csv:2: column 1 (question): a line break inside the cell; the program shows each text on one line, so "
         "write it on one line\nL.TST not written: 1 problem\n",
         ""},
        {"a NUL in a cell", header + "\nq,a" + std::string(1, '\0') + "b,c,d,e,1\n", "",
         "l.csv:2: column 2 (choice1): the control code U+0000 inside the cell; remove it\nL.TST not written: 1 problem\n",
         ""},
        {"UTF-16 cut in half", Utf16("q,a,b,c,d,1\n", true).substr(0, 8) + "\x71", "",
         "l.csv: the file begins as UTF-16 LE but byte 9 is not (an odd length or a lone surrogate)\nL.TST not written\n",
         ""},
    };
    for (const Export& sheet : exports) {
        // Accepted rows come before refused ones, so a leftover L.TST would make the check that
        // nothing was written fail.
        std::filesystem::remove("L.TST");
        WriteFileBytes("l.csv", sheet.bytes);
        std::ostringstream out, err;
        int status = MakeTest("l.csv", "", out, err);
        EXPECT_EQ(out.str(), sheet.out) << sheet.kind;
        EXPECT_EQ(err.str(), sheet.err) << sheet.kind;
        EXPECT_EQ(status, *sheet.out ? 0 : 1) << sheet.kind;
        if (!*sheet.out) {
            EXPECT_FALSE(std::filesystem::exists("L.TST")) << sheet.kind;
            continue;
        }
        std::ostringstream shown, shownErr;
        ASSERT_EQ(ShowTest("L.TST", shown, shownErr), 0) << sheet.kind;
        std::string rows = shown.str();
        std::string firstItem = rows.substr(rows.find('\n') + 1);
        // Only the first item is compared, because the tab-separated case holds two.
        firstItem = firstItem.substr(0, firstItem.find('\n') + 1);
        EXPECT_EQ(firstItem, sheet.shown) << sheet.kind;
    }
}

TEST_F(ImportFixture, AGivenDelimiterOverridesTheOneFound) {
    // With commas this row has six fields, the first being "q;x"; with semicolons it has two, "q"
    // and "x,a,b,c,d,1".
    WriteFileBytes("l.csv", "q;x,a,b,c,d,1\n");
    std::ostringstream out, err;
    EXPECT_EQ(MakeTest("l.csv", "", out, err, ','), 0) << err.str();
    EXPECT_EQ(out.str(), "L.TST: 1 item\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(MakeTest("l.csv", "", out2, err2, ';'), 1);
    EXPECT_EQ(err2.str(), "l.csv:1: 2 fields where 6 belong: question, choice1, choice2, choice3, choice4, answer\n"
                          "L.TST not written: 1 problem\n");
}

TEST_F(ImportFixture, ShowWritesControlCodesAsTheirSymbolsSoMakeTakesThemBack) {
    // The record is built directly because make refuses a raw line break or tab inside a cell, so
    // no CSV with those characters could produce it.
    std::string record = TestRecord("two\nlines", {"a\tb", "c", "d", "e"}, "1");
    WriteFileBytes("OLD.TST", record);
    std::ostringstream shown, err;
    ASSERT_EQ(ShowTest("OLD.TST", shown, err), 0);
    EXPECT_EQ(shown.str(), "question,choice1,choice2,choice3,choice4,answer\ntwo◙lines,a○b,c,d,e,1\n");
    WriteFileBytes("old.csv", shown.str());
    std::ostringstream out, makeErr;
    // The output is named because the default for old.csv would be OLD.TST, the file the CSV came
    // from.
    ASSERT_EQ(MakeTest("old.csv", "NEW.TST", out, makeErr), 0) << makeErr.str();
    // Equal bytes prove that ◙ went back to 0Ah and ○ to 09h, each a single byte in the record.
    EXPECT_EQ(ReadFileBytes("NEW.TST"), record);
}

}  // namespace
