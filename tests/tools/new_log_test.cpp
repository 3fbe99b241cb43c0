// quillora-tool new-log: an empty score log, and never a second one over the first.
#include <sys/stat.h>

#include <sstream>

#include "class/class_files.h"
#include "commands.h"
#include "tool_fixture.h"

namespace {

struct Created {
    int status;
    std::string out;
    std::string err;
};

Created NewLog(const std::string& log, bool withJournal = true) {
    std::ostringstream out, err;
    int status = CreateScoreLog(log, withJournal, out, err);
    return {status, out.str(), err.str()};
}

using NewLogFixture = ToolFixture;

// Both files writable by the directory's group whatever the umask, so that every student
// account of the class can append; the journal starts with its header line.
TEST_F(NewLogFixture, CreatesAnEmptyLogAndAJournalWritableByTheGroup) {
    mode_t previous = umask(077);
    Created created = NewLog("QUARB.SCR");
    umask(previous);
    EXPECT_EQ(created.status, 0) << created.err;
    std::string group = GroupName(DirectoryGroup(""));
    EXPECT_EQ(created.out, "QUARB.SCR: empty score log created, writable by the group " + group +
                               "; every finished test run now adds its result\n"
                               "QUARB.CSV: results journal created; every finished run adds a dated line\n");
    for (const char* name : {"QUARB.SCR", "QUARB.CSV"}) {
        struct stat status {};
        ASSERT_EQ(stat(name, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0664u) << name;
        EXPECT_EQ(status.st_gid, DirectoryGroup("")) << name;
    }
    EXPECT_EQ(ReadFileBytes("QUARB.SCR"), "");
    EXPECT_EQ(ReadFileBytes("QUARB.CSV"), "finished,account,student,test,asked,right,percent,rating,answers,key,seconds\n");
}

TEST_F(NewLogFixture, NamesADirectoryForTheLogInside) {
    std::filesystem::create_directory("demo");
    EXPECT_EQ(NewLog("demo").status, 0);
    EXPECT_EQ(Entries("demo"), (std::set<std::string>{"QUARB.CSV", "QUARB.SCR"}));
    std::filesystem::create_directory("plain");
    EXPECT_EQ(NewLog("plain", false).status, 0);
    EXPECT_EQ(Entries("plain"), std::set<std::string>{"QUARB.SCR"});
}

// A link where a file is to be made is never followed: the file it points to stays as it was.
TEST_F(NewLogFixture, NeverCreatesThroughALink) {
    WriteFileBytes("target", "someone's file");
    ASSERT_EQ(symlink("target", "QUARB.CSV"), 0);
    Created created = NewLog("QUARB.SCR");
    EXPECT_EQ(created.status, 1);
    EXPECT_EQ(created.err, "QUARB.CSV: a journal is there already; it is left as it is\n");
    EXPECT_EQ(ReadFileBytes("target"), "someone's file");
}

TEST_F(NewLogFixture, NeverReplacesALog) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "LESSON1", " 66.67"));
    Created created = NewLog("QUARB.SCR");
    // The log is kept; the journal missing beside it is made, which is how a class gains one.
    EXPECT_EQ(created.status, 0);
    EXPECT_EQ(created.err, "QUARB.SCR: a score log is there already; it is left as it is\n");
    EXPECT_EQ(created.out, "QUARB.CSV: results journal created; every finished run adds a dated line\n");
    EXPECT_EQ(ReadFileBytes("QUARB.SCR"), ScoreRecordFor("Ann Lee", "LESSON1", " 66.67"));
    EXPECT_EQ(NewLog("QUARB.SCR").status, 1) << "both there: nothing to do";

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
