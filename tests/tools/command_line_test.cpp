// The built quillora-tool: subcommands, exit codes (0 done, 1 a file problem, 2 a usage error),
// results on standard output and problems on standard error.
#include <cstdlib>

#include "tool_fixture.h"

namespace {

using CommandLineFixture = ToolFixture;

TEST_F(CommandLineFixture, MakeShowScoresAndNewLogFromTheShell) {
    WriteFileBytes("lesson1.csv", "\xEF\xBB\xBFq\xC3\xA9,\"a, b\",c,d,e,2\r\n");
    ToolRun run = RunTool({"make", "lesson1.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "LESSON1.TST: 1 item\n");
    run = RunTool({"show", "LESSON1.TST"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "question,choice1,choice2,choice3,choice4,answer\nqé,\"a, b\",c,d,e,2\n");

    run = RunTool({"new-log"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Entries(), (std::set<std::string>{"LESSON1.TST", "QUARB.CSV", "QUARB.SCR", "lesson1.csv"}));
    run = RunTool({"new-log"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "QUARB.SCR: a score log is there already; it is left as it is\n"
                       "QUARB.CSV: a journal is there already; it is left as it is\n");

    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", "100.00") + "cut");
    run = RunTool({"scores", "--csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "student,test,kind,percentage\nAnn Lee,LESSON1,TST*,100.00\n");
    EXPECT_EQ(run.err, "QUARB.SCR: record 2 is incomplete: 3 of 62 bytes; the next result will be written over it\n");
}

TEST_F(CommandLineFixture, AFileProblemExitsWithOneAndSaysWhy) {
    WriteFileBytes("bad.csv", "q,a,b,c,d,5\n");
    ToolRun run = RunTool({"make", "bad.csv", "-o", "GOOD.TST"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bad.csv:1: the answer is \"5\"; it must be 1, 2, 3 or 4\nGOOD.TST not written: 1 problem\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"bad.csv"});
}

TEST_F(CommandLineFixture, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> usages = {
        {},       {"--frobnicate"},       {"make"}, {"make", "a.csv", "b.csv"},
        {"show"}, {"scores", "--table"}, {"make", "a.csv", "-o"},
    };
    for (const auto& usage : usages) {
        ToolRun run = RunTool(usage);
        EXPECT_EQ(run.status, 2) << (usage.empty() ? "" : usage[0]);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Run with --help for more information."), std::string::npos) << run.err;
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(CommandLineFixture, AnUnknownCommandIsNamed) {
    for (const char* word : {"bogus", "Make", "scores.csv"}) {
        ToolRun run = RunTool({word, "lesson1.csv"});
        EXPECT_EQ(run.status, 2) << word;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("quillora-tool: unknown command '") + word + "'; see quillora-tool --help\n");
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(CommandLineFixture, VersionOnStandardOutput) {
    ToolRun run = RunTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "quillora-tool " QUILLORA_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Help or a listing that cannot be written is a failure, said on stderr, never a silent 0.
TEST_F(CommandLineFixture, AClosedStandardOutputFailsWithAMessage) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", "100.00"));
    for (const char* arguments : {"--help", "--version", "scores"}) {
        std::string command = std::string("exec '") + QUILLORA_TOOL_PATH + "' " + arguments + " >&- 2>err.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
        EXPECT_EQ(ReadFileBytes("err.txt"), "quillora-tool: cannot write the output\n") << arguments;
    }
}

TEST_F(CommandLineFixture, EverySubcommandHasItsHelp) {
    for (const char* subcommand : {"make", "show", "scores", "new-log"}) {
        ToolRun run = RunTool({subcommand, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(std::string("Usage: quillora-tool ") + subcommand), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* subcommand : {"make", "show", "scores", "new-log"})
        EXPECT_NE(run.out.find(subcommand), std::string::npos) << run.out;
}

}  // namespace

namespace {

TEST_F(CommandLineFixture, AWriteThatFailsHalfwayKeepsTheOldTest) {
    WriteFileBytes("old.csv", "old,a,b,c,d,1\n");
    ASSERT_EQ(RunTool({"make", "old.csv", "-o", "WORDS.TST"}).status, 0);
    std::string csv;
    for (int i = 0; i < 20; ++i) csv += 'q' + std::to_string(i) + ",a,b,c,d,2\n";
    WriteFileBytes("new.csv", csv);
    ToolRun run = RunTool({"make", "new.csv", "-o", "WORDS.TST"}, 1000);  // 20 records need 3620 bytes
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "WORDS.TST: cannot write it: File too large\n");
    EXPECT_EQ(RunTool({"show", "WORDS.TST"}).out, "question,choice1,choice2,choice3,choice4,answer\nold,a,b,c,d,1\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"WORDS.TST", "new.csv", "old.csv"}));
}

}  // namespace
