// quillora-tool new-log: an empty score log, and never a second one over the first.
#include <sys/stat.h>

#include <sstream>

#include "commands.h"
#include "tool_fixture.h"

namespace {

struct Created {
    int status;
    std::string out;
    std::string err;
};

Created NewLog(const std::string& log) {
    std::ostringstream out, err;
    int status = CreateScoreLog(log, out, err);
    return {status, out.str(), err.str()};
}

using NewLogFixture = ToolFixture;

TEST_F(NewLogFixture, CreatesAnEmptyLogReadableByAllWritableByItsOwner) {
    mode_t previous = umask(077);
    Created created = NewLog("QUARB.SCR");
    umask(previous);
    EXPECT_EQ(created.status, 0);
    EXPECT_EQ(created.out, "QUARB.SCR: empty score log created; every finished test run now adds its result\n");
    struct stat status {};
    ASSERT_EQ(stat("QUARB.SCR", &status), 0);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(NewLogFixture, NamesADirectoryForTheLogInside) {
    std::filesystem::create_directory("demo");
    EXPECT_EQ(NewLog("demo").status, 0);
    EXPECT_EQ(Entries("demo"), std::set<std::string>{"QUARB.SCR"});
}

TEST_F(NewLogFixture, NeverReplacesALog) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", " 66.67"));
    Created created = NewLog("QUARB.SCR");
    EXPECT_EQ(created.status, 1);
    EXPECT_EQ(created.err, "QUARB.SCR: a score log is there already; it is left as it is\n");
    EXPECT_EQ(ReadFileBytes("QUARB.SCR"), ScoreRecordFor("Ann Lee", "LESSON1", " 66.67"));

    // The program finds the log whatever its case, so one in another case counts.
    std::filesystem::create_directory("other");
    WriteFileBytes("other/quarb.scr", "kept");
    created = NewLog("other/QUARB.SCR");
    EXPECT_EQ(created.status, 1);
    EXPECT_EQ(created.err, "other/QUARB.SCR: a score log is there already: other/quarb.scr\n");
    EXPECT_EQ(Entries("other"), std::set<std::string>{"quarb.scr"});
}

TEST_F(NewLogFixture, RefusesANameTheProgramNeverWritesTo) {
    Created created = NewLog("RESULTS.SCR");
    EXPECT_EQ(created.status, 1);
    EXPECT_EQ(created.err,
              "RESULTS.SCR: the program keeps results only in QUARB.SCR; name that file or its directory\n");
    EXPECT_EQ(NewLog("missing/QUARB.SCR").err, "missing/QUARB.SCR: cannot create it: No such file or directory\n");
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
