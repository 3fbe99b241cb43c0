// The class's code page in the teacher's tool, run as the teacher runs it: make, show, scores
// and report in the page of the class directory (or --codepage), the codepage command and
// new-class --codepage, and check naming the page and a test made for another.
#include <sys/stat.h>
#include <unistd.h>

#include "tool_fixture.h"

namespace {

using CodePageFixture = ToolFixture;

const std::string Header = "question,choice1,choice2,choice3,choice4,answer\n";
const std::string RussianCsv = Header + "СОБАКА значит:,dog,cat,house,tree,1\nЁЖИК - это:,a hedgehog,a fox,a bear,a wolf,1\n";
const std::string PolishCsv = Header + "ŻÓŁW to po angielsku:,a turtle,a bird,a snail,a frog,1\n"
                                       "\"Jabłko, gęś, źdźbło:\",\"ą, ę, ś\",Ć Ń Ź,b,c,2\n";

struct PageCase {
    int page;
    std::string csv;
    std::string firstQuestionBytes;  // as iconv gives them in the page
};

const PageCase PageCases[] = {
    {866, RussianCsv, "\x91\x8E\x81\x80\x8A\x80 \xA7\xAD\xA0\xE7\xA8\xE2:"},
    {852, PolishCsv, "\xBD\xE0\x9D\x57 to po angielsku:"},
};

TEST_F(CodePageFixture, AClassOfAnotherPageMakesItsBytesAndShowsTheCsvBackUnchanged) {
    for (const PageCase& c : PageCases) {
        SCOPED_TRACE(c.page);
        std::string dir = "class" + std::to_string(c.page);
        ToolRun made = RunTool({"new-class", dir, "--codepage", std::to_string(c.page)});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_NE(made.out.find(", in code page " + std::to_string(c.page)), std::string::npos) << made.out;
        EXPECT_EQ(ReadFileBytes(dir + "/QUARB.CP"), std::to_string(c.page) + "\n");
        struct stat status {};
        ASSERT_EQ(stat((dir + "/QUARB.CP").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0644u);

        WriteFileBytes(dir + "/words.csv", c.csv);
        ToolRun make = RunTool({"make", dir + "/words.csv"});
        ASSERT_EQ(make.status, 0) << make.err;
        std::string test = ReadFileBytes(dir + "/WORDS.TST");
        ASSERT_EQ(test.size(), 2 * 181u);
        EXPECT_EQ(test.substr(1, size_t(uint8_t(test[0]))), c.firstQuestionBytes);

        ToolRun shown = RunTool({"show", dir + "/WORDS.TST"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, c.csv);
        // Read in code page 437 the same bytes are other letters, which check notices.
        ToolRun as437 = RunTool({"show", dir + "/WORDS.TST", "--codepage", "437"});
        EXPECT_NE(as437.out, c.csv);
    }
}

// The samples in other languages, each in the folder of its page: made in that page, shown back
// unchanged, and refused by code page 437.
TEST_F(CodePageFixture, TheSamplesOfOtherPagesMakeAndShowBack) {
    int samples = 0;
    for (const auto& folder : std::filesystem::directory_iterator(QUILLORA_EXAMPLES_DIR)) {
        std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name.rfind("cp", 0) != 0) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(entry.path().string());
            ++samples;
            std::string csv = ReadFileBytes(entry.path().string());
            ToolRun made = RunTool({"make", entry.path().string(), "-o", "SAMPLE.TST", "--codepage", name.substr(2)});
            EXPECT_EQ(made.status, 0) << made.err;
            EXPECT_EQ(RunTool({"show", "SAMPLE.TST", "--codepage", name.substr(2)}).out, csv);
            EXPECT_EQ(RunTool({"make", entry.path().string(), "-o", "OTHER.TST", "--codepage", "437"}).status, 1);
        }
    }
    EXPECT_EQ(samples, 3);
}

TEST_F(CodePageFixture, MakeNamesThePageThatHoldsWhatTheClasssLacks) {
    WriteFileBytes("ru.csv", Header + "Ж,a,b,c,d,1\n");
    ToolRun made = RunTool({"make", "ru.csv"});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "ru.csv:2: the question holds a character that code page 437 lacks: \"Ж\" (U+0416); code "
                        "page 866 holds it\nRU.TST not written: 1 problem\n");
    EXPECT_FALSE(std::filesystem::exists("RU.TST"));

    // Outside a class directory the page is named; in an 866 class a Polish letter is refused.
    made = RunTool({"make", "ru.csv", "--codepage", "866"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadFileBytes("RU.TST").substr(0, 2), "\x01\x86");
    WriteFileBytes("QUARB.CP", "866\n");
    WriteFileBytes("pl.csv", Header + "łódź,a,b,c,d,1\n");
    made = RunTool({"make", "pl.csv"});
    EXPECT_EQ(made.err, "pl.csv:2: the question holds characters that code page 866 lacks: \"ł\" (U+0142), \"ó\" "
                        "(U+00F3), \"ź\" (U+017A); code page 852 holds them\nPL.TST not written: 1 problem\n");
}

TEST_F(CodePageFixture, ScoresAndTheReportShowNamesInTheClasssPage) {
    WriteFileBytes("QUARB.CP", "866");
    // "Иван" in code page 866, as the program stores it.
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("\x88\xA2\xA0\xAD", "WORDS", " 50.00"));
    ToolRun scores = RunTool({"scores"});
    EXPECT_EQ(scores.status, 0) << scores.err;
    EXPECT_NE(scores.out.find("Иван"), std::string::npos) << scores.out;
    ToolRun csv = RunTool({"scores", "--csv"});
    EXPECT_NE(csv.out.find("\nИван,WORDS,TST*,50.00"), std::string::npos) << csv.out;
    ToolRun report = RunTool({"report"});
    EXPECT_NE(report.out.find("Иван"), std::string::npos) << report.out;
    ToolRun html = RunTool({"report", "--html", "report.html"});
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_NE(ReadFileBytes("report.html").find("Иван"), std::string::npos);
}

TEST_F(CodePageFixture, TheCodepageCommandShowsSetsAndRefuses) {
    ToolRun shown = RunTool({"codepage"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, ".: code page 437 (English and Western European)\n");
    EXPECT_FALSE(std::filesystem::exists("QUARB.CP"));
    ToolRun set = RunTool({"codepage", ".", "737"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(ReadFileBytes("QUARB.CP"), "737\n");
    EXPECT_EQ(RunTool({"codepage", "."}).out, ".: code page 737 (Greek)\n");

    for (const char* bad : {"1251", "abc", "-866", "0"}) {
        ToolRun refused = RunTool({"codepage", ".", bad});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_NE(refused.err.find("a code page is one of 437, 737,"), std::string::npos) << refused.err;
        EXPECT_EQ(RunTool({"new-class", "c", "--codepage", bad}).status, 2) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists("c"));
    EXPECT_EQ(ReadFileBytes("QUARB.CP"), "737\n");

    // A damaged file stops every command that reads texts, with its line.
    WriteFileBytes("QUARB.CP", "cp866\n");
    WriteFileBytes("QUARB.SCR", "");
    ToolRun damaged = RunTool({"scores"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("./QUARB.CP: holds no code page number, so the program will not start here"),
              std::string::npos) << damaged.err;
    EXPECT_EQ(RunTool({"codepage"}).status, 1);
    EXPECT_EQ(RunTool({"scores", "--codepage", "866"}).status, 0) << "a page named on the command line";

    // Another spelling is the program's file too, and is the one changed.
    std::filesystem::remove("QUARB.CP");
    WriteFileBytes("quarb.cp", "852\r\n");
    EXPECT_EQ(RunTool({"codepage"}).out, ".: code page 852 (Central European)\n");
    ASSERT_EQ(RunTool({"codepage", ".", "866"}).status, 0);
    EXPECT_EQ(ReadFileBytes("quarb.cp"), "866\n");
    EXPECT_FALSE(std::filesystem::exists("QUARB.CP"));
}

TEST_F(CodePageFixture, CheckReportsThePageAndATestMadeForAnother) {
    ASSERT_EQ(RunTool({"new-class", "c", "--codepage", "866"}).status, 0);
    WriteFileBytes("c/words.csv", RussianCsv);
    ASSERT_EQ(RunTool({"make", "c/words.csv"}).status, 0);
    ToolRun check = RunTool({"check", "c"});
    EXPECT_NE(check.out.find("c/QUARB.CP: code page 866 (Cyrillic (Russian)); the tests and the students' names "
                             "are read in it\nc/WORDS.TST: 2 items\n"),
              std::string::npos)
        << check.out;

    // The same test in a class of code page 437 reads as a jumble of alphabets.
    ASSERT_EQ(RunTool({"codepage", "c", "437"}).status, 0);
    check = RunTool({"check", "c"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("c/WORDS.TST: record 1 holds the word \"º¡áτ¿Γ:\", of two alphabets in code page 437"),
              std::string::npos)
        << check.out;
    // Polish in a class of 866: its "Ż" is a corner of a box there.
    ASSERT_EQ(RunTool({"codepage", "c", "866"}).status, 0);
    WriteFileBytes("c/polish.csv", PolishCsv);
    ASSERT_EQ(RunTool({"make", "c/polish.csv", "--codepage", "852"}).status, 0);
    check = RunTool({"check", "c"});
    EXPECT_NE(check.out.find("c/POLISH.TST: record 1 holds byte BDh, which shows as \"╜\", neither a letter nor "
                             "punctuation in code page 866"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("c/WORDS.TST: 2 items\n"), std::string::npos) << check.out;
    // A page file only its owner may read: the students' programs would not start. (Root owns
    // what it writes; the file is given to another account so that the owner is not root.)
    chmod("c/QUARB.CP", 0600);
    if (geteuid() == 0) {
        ASSERT_EQ(chown("c/QUARB.CP", 65534, 65534), 0);
    }
    check = RunTool({"check", "c"});
    EXPECT_NE(check.out.find("c/QUARB.CP: students cannot read it, so the program does not start for them: "
                             "chmod 644 c/QUARB.CP\n"),
              std::string::npos)
        << check.out;
    WriteFileBytes("c/QUARB.CP", "1251\n");
    check = RunTool({"check", "c"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("c/QUARB.CP: names code page 1251, which is not one of"), std::string::npos) << check.out;
}

}  // namespace
