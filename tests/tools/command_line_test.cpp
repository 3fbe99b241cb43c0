// The built quillora-tool: subcommands, exit codes (0 done, 1 a file problem, 2 a usage error),
// results on standard output and problems on standard error.
#include <cstdlib>
#include <regex>

#include "tool_fixture.h"

namespace {

using CommandLineFixture = ToolFixture;

// The commands run in one directory, each working on what the earlier ones left there: the test
// made from the CSV is shown back, then the log is created, refused a second time, and listed.
TEST_F(CommandLineFixture, MakeShowScoresAndNewLogFromTheShell) {
    // The bytes EF BB BF are the UTF-8 byte order mark and C3 A9 is é. The file also has a quoted
    // comma, a CR LF line end and no header row.
    WriteFileBytes("lesson1.csv", "\xEF\xBB\xBFq\xC3\xA9,\"a, b\",c,d,e,2\r\n");
    ToolRun run = RunTool({"make", "lesson1.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Without -o the name comes from the CSV, in capitals: lesson1.csv gives LESSON1.TST.
    EXPECT_EQ(run.out, "LESSON1.TST: 1 item\n");
    run = RunTool({"show", "LESSON1.TST"});
    EXPECT_EQ(run.status, 0);
    // What comes back is normalized: the header row is added, the byte order mark and the CR are
    // gone, and the quotes stay where the comma needs them.
    EXPECT_EQ(run.out, "question,choice1,choice2,choice3,choice4,answer\nqé,\"a, b\",c,d,e,2\n");

    run = RunTool({"new-log"});
    EXPECT_EQ(run.status, 0);
    // The exact set shows that new-log makes both the log and the journal, and that neither
    // command leaves a working file behind.
    EXPECT_EQ(Entries(), (std::set<std::string>{"LESSON1.TST", "QUARB.CSV", "QUARB.SCR", "lesson1.csv"}));
    run = RunTool({"new-log"});
    EXPECT_EQ(run.status, 1);
    // Each file is refused on its own line, so finding the log does not keep the journal from
    // being reported.
    EXPECT_EQ(run.err, "quillora-tool: QUARB.SCR: a score log is there already; it is left as it is\n"
                       "quillora-tool: QUARB.CSV: a journal is there already; it is left as it is\n");

    // One whole record of 62 bytes followed by 3 bytes of a second.
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", "100.00") + "cut");
    run = RunTool({"scores", "--csv"});
    // The whole record is still listed on standard output; the cut one turns the status to 1 and
    // is reported on standard error.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "student,test,kind,percentage\nAnn Lee,LESSON1,TST*,100.00\n");
    EXPECT_EQ(run.err, "quillora-tool: QUARB.SCR: record 2 is incomplete: 3 of 62 bytes; the next result will be written over it\n");
}

TEST_F(CommandLineFixture, AFileProblemExitsWithOneAndSaysWhy) {
    WriteFileBytes("bad.csv", "q,a,b,c,d,5\n");
    ToolRun run = RunTool({"make", "bad.csv", "-o", "GOOD.TST"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quillora-tool: bad.csv:1: the answer is \"5\"; it must be 1, 2, 3 or 4\n"
                       "quillora-tool: GOOD.TST not written: 1 problem\n");
    // The refused test must not exist under the name given with -o, not even empty.
    EXPECT_EQ(Entries(), std::set<std::string>{"bad.csv"});
}

// The parser's refusals, each under the tool's name and in the words of its help, pointing to
// the help of the command that was named.
TEST_F(CommandLineFixture, UsageErrorsExitWithTwo) {
    // The names appear in the message in this order, so a new command has to be added here in its
    // place.
    const std::string commands = "make, show, scores, new-log, new-class, codepage, check, report";
    // An unknown option without a command gets the same words as an empty command line, since the
    // missing command is what is reported.
    const struct {
        std::vector<std::string> words;
        // Without the tool's name and the final line break, which the comparison in the loop adds.
        std::string message;
    } usages[] = {
        {{}, "a command is required (" + commands + "); see quillora-tool --help"},
        {{"--frobnicate"}, "a command is required (" + commands + "); see quillora-tool --help"},
        {{"make"}, "csv is required; see quillora-tool make --help"},
        {{"make", "a.csv", "b.csv"}, "The following argument was not expected: b.csv; see quillora-tool make --help"},
        {{"make", "a.csv", "-o"}, "--output: the value is missing; see quillora-tool make --help"},
        {{"make", "a.csv", "--delimiter", "|"}, "--delimiter: a delimiter is , ; or tab; see quillora-tool make --help"},
        {{"show"}, "test is required; see quillora-tool show --help"},
        {{"scores", "--table"}, "The following argument was not expected: --table; see quillora-tool scores --help"},
        {{"new-class"}, "directory is required; see quillora-tool new-class --help"},
        {{"report", "--since", "21.12.2026"},
         "--since: a date is written YYYY-MM-DD, e.g. 2026-12-21; see quillora-tool report --help"},
        {{"report", "--delimiter", ";"}, "--delimiter requires --csv; see quillora-tool report --help"},
    };
    for (const auto& usage : usages) {
        ToolRun run = RunTool(usage.words);
        SCOPED_TRACE(usage.message);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillora-tool: " + usage.message + "\n");
    }
    // None of the files named above exists, yet the answers are about usage: the command line is
    // judged before a file is looked for, and nothing is created.
    EXPECT_TRUE(Entries().empty());
}

// Every refusal of a file, one line each under the tool's name: a file that is not there is said
// to be missing whatever the command, a file of the other kind is named for what it is.
TEST_F(CommandLineFixture, FileRefusalsNameTheFileAndExitWithOne) {
    // A real test file and a real directory, so that the cases about the wrong kind of file get
    // past "no such file".
    WriteFileBytes("WORDS.TST", TestRecord("Glad?", {"a", "b", "c", "d"}, "1"));
    std::filesystem::create_directory("empty");
    const struct {
        std::vector<std::string> words;
        // Holds its own line breaks. The loop adds the tool's name before the first line only, so
        // a message of two lines carries the name of its second line itself.
        std::string message;
    } refusals[] = {
        {{"make", "nope.csv"}, "nope.csv: no such file\n"},
        {{"show", "NOPE.TST"}, "NOPE.TST: no such file\n"},
        {{"show", "QUARB.SCR"}, "QUARB.SCR: no such file\n"},
        {{"scores", "NOPE.TST"}, "NOPE.TST: no such file\n"},
        {{"scores"},
         "QUARB.SCR: no such file\n"
         "quillora-tool: QUARB.SCR: results are kept only once `quillora-tool new-log` has created the log\n"},
        {{"scores", "empty"},
         "empty/QUARB.SCR: no such file\n"
         "quillora-tool: empty/QUARB.SCR: results are kept only once `quillora-tool new-log` has created the log\n"},
        {{"new-log", "nowhere/QUARB.SCR"}, "nowhere/QUARB.SCR: cannot create it: No such file or directory\n"},
        {{"new-class", "nowhere/class"}, "nowhere/class: cannot make it: No such file or directory\n"},
        {{"check", "nowhere"}, "nowhere: no such directory\n"},
        {{"report", "nowhere"}, "nowhere: no such directory; name the class directory that holds QUARB.CSV\n"},
        {{"codepage", "nowhere"}, "nowhere: no such directory\n"},
        {{"codepage", "nowhere", "866"}, "nowhere: no such directory\n"},
        {{"codepage", "WORDS.TST"}, "WORDS.TST: not a directory\n"},
        {{"show", "empty"}, "empty: cannot read it: it is a directory\n"},
        {{"scores", "WORDS.TST"}, "WORDS.TST: a test file, not the score log; `quillora-tool show WORDS.TST` shows its items\n"},
    };
    for (const auto& refusal : refusals) {
        ToolRun run = RunTool(refusal.words);
        SCOPED_TRACE(refusal.words.front());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillora-tool: " + refusal.message);
    }
    // A score log given where a test belongs, once there is one.
    ASSERT_EQ(RunTool({"new-log", "--no-journal"}).status, 0);
    // The log could not be made before the loop, which expects QUARB.SCR to be missing for both
    // show and scores.
    ToolRun run = RunTool({"show", "QUARB.SCR"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quillora-tool: QUARB.SCR: the score log, not a test file; `quillora-tool scores QUARB.SCR` "
                       "lists its results\n");
    // No QUARB.CSV, because the log was made with --no-journal, and nothing from the refused
    // commands, new-log and new-class among them.
    EXPECT_EQ(Entries(), (std::set<std::string>{"QUARB.SCR", "WORDS.TST", "empty"}));
}

TEST_F(CommandLineFixture, AnUnknownCommandIsNamed) {
    // "Make" shows that case counts in a command's name, and "scores.csv" that a word merely
    // beginning with a command is not taken for it.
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
    // QUILLORA_VERSION is a string literal that the compiler joins to its neighbours, so the
    // expected text follows the version built.
    EXPECT_EQ(run.out, "quillora-tool " QUILLORA_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Help or a listing that cannot be written is a failure, said on stderr, never a silent 0.
TEST_F(CommandLineFixture, AClosedStandardOutputFailsWithAMessage) {
    // Gives scores a sound record to list, so its failure can come only from the output.
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", "100.00"));
    for (const char* arguments : {"--help", "--version", "scores"}) {
        // ">&-" starts the tool with standard output closed. With exec the tool replaces the
        // shell, so the status is the tool's own and a death by signal shows as such, where a
        // shell would turn it into an ordinary exit code.
        std::string command = std::string("exec '") + QUILLORA_TOOL_PATH + "' " + arguments + " >&- 2>err.txt";
        int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
        // WIFEXITED holds.
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
        EXPECT_EQ(ReadFileBytes("err.txt"), "quillora-tool: cannot write the output\n") << arguments;
    }
}

// new-class run by an account outside the group it names is refused, and leaves nothing it
// made: neither the directory it made nor a change to one that was there.
TEST_F(CommandLineFixture, ANewClassThatFailsLeavesNothingItMade) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the tool runs as an account outside the group (setpriv)";
    // The same number is written out in the chown and in the group check below, and the three must
    // stay equal.
    const std::string outsider = "64123";
    // The outsider has to pass through this directory to reach "open", though it cannot write
    // here.
    chmod(directory_.Path().c_str(), 0755);
    std::filesystem::create_directory("open");
    // Anyone may write here, so the outsider gets as far as making "class" and fails later, at
    // giving it the group.
    chmod("open", 0777);
    std::filesystem::create_directory("open/theirs");
    chmod("open/theirs", 0755);
    // The outsider owns this directory and could change its mode, so the refusal must also leave a
    // directory alone that it had the right to alter.
    ASSERT_EQ(chown("open/theirs", 64123, 64123), 0);
    for (const char* directory : {"class", "theirs"}) {
        SCOPED_TRACE(directory);
        // The shell, still root, opens out.txt and err.txt before setpriv changes the account,
        // which could not create them itself. --clear-groups drops the extra groups inherited from
        // root; with the group root among them, the change of group could succeed.
        std::string command = "cd open && exec setpriv --reuid=" + outsider + " --regid=" + outsider +
                              " --clear-groups -- '" QUILLORA_TOOL_PATH "' new-class " + directory +
                              " --group root > ../out.txt 2> ../err.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFileBytes("out.txt"), "");
        EXPECT_EQ(ReadFileBytes("err.txt"), std::string("quillora-tool: ") + directory +
                                                ": cannot give it the group root and mode 3775: Operation not permitted\n");
    }
    // "class" was made on the way and must be gone again, while "theirs" was there before and must
    // stay.
    EXPECT_EQ(Entries("open"), std::set<std::string>{"theirs"});
    EXPECT_TRUE(Entries("open/theirs").empty());
    struct stat theirs {};
    ASSERT_EQ(stat("open/theirs", &theirs), 0);
    EXPECT_EQ(theirs.st_gid, 64123u);
    // Compared under 07777, so a setgid or sticky bit left behind would show as well.
    EXPECT_EQ(theirs.st_mode & 07777, 0755u);
}

// The help of the tool and of each command: on standard output, with every option's value named
// by a plain word and none of the parser's own type names or checks.
TEST_F(CommandLineFixture, EveryCommandHasItsHelpInPlainWords) {
    // Whole words in capitals are matched, so an ordinary "text" in a sentence passes. The "in ["
    // part catches a printed range or list of allowed values.
    const std::regex parserWords(R"(\b(TEXT|INT|UINT|FLOAT|REQUIRED|Needs|Excludes|SUBCOMMANDS?)\b|in \[)");
    const std::string commands[] = {"make", "show", "scores", "new-log", "new-class", "codepage", "check", "report"};
    ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Usage: quillora-tool [OPTIONS] COMMAND\n"), std::string::npos) << run.out;
    EXPECT_FALSE(std::regex_search(run.out, parserWords)) << run.out;
    for (const std::string& command : commands) {
        // The line break and two spaces before the name and the space after it tie the match to
        // the command's own entry in the list, not to a mention of the word in a sentence.
        EXPECT_NE(run.out.find("\n  " + command + " "), std::string::npos) << command;
        ToolRun own = RunTool({command, "--help"});
        EXPECT_EQ(own.status, 0);
        EXPECT_EQ(own.err, "");
        EXPECT_NE(own.out.find("Usage: quillora-tool " + command), std::string::npos) << own.out;
        EXPECT_FALSE(std::regex_search(own.out, parserWords)) << own.out;
    }
    ToolRun report = RunTool({"report", "--help"});
    // Each option is searched together with the word for its value, so a change to either one
    // fails here.
    for (const char* option : {"--since YYYY-MM-DD", "--until YYYY-MM-DD", "--html FILE", "--delimiter D",
                               "--test NAME", "--student NAME"})
        EXPECT_NE(report.out.find(option), std::string::npos) << option;
    EXPECT_NE(RunTool({"make", "--help"}).out.find("-o,--output NAME.TST"), std::string::npos);
}

}  // namespace

namespace {

// Writes one sound test first, then makes a larger one under the same name with a limit on the
// file size, so that the second write breaks off.
TEST_F(CommandLineFixture, AWriteThatFailsHalfwayKeepsTheOldTest) {
    WriteFileBytes("old.csv", "old,a,b,c,d,1\n");
    ASSERT_EQ(RunTool({"make", "old.csv", "-o", "WORDS.TST"}).status, 0);
    std::string csv;
    // Every row is valid, so make gets as far as writing the file; a bad row would stop it earlier
    // and for another reason.
    for (int i = 0; i < 20; ++i) csv += 'q' + std::to_string(i) + ",a,b,c,d,2\n";
    WriteFileBytes("new.csv", csv);
    // At 181 bytes a record, the limit of 1000 falls inside the sixth: five take 905 bytes and 95
    // remain.
    ToolRun run = RunTool({"make", "new.csv", "-o", "WORDS.TST"}, 1000);  // 20 records need 3620 bytes
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quillora-tool: WORDS.TST: cannot write it: File too large\n");
    // The old item must come back whole, which rules out writing over the existing file in place.
    EXPECT_EQ(RunTool({"show", "WORDS.TST"}).out, "question,choice1,choice2,choice3,choice4,answer\nold,a,b,c,d,1\n");
    // A partly written file under any other name would appear in this set.
    EXPECT_EQ(Entries(), (std::set<std::string>{"WORDS.TST", "new.csv", "old.csv"}));
}

}  // namespace
