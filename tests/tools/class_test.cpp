// quillora-tool new-class and check: a class directory set up, and a directory with one of each
// fault, each named on a line of its own with what to do.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "class/class_files.h"
#include "commands.h"
#include "tool_fixture.h"

namespace {

// The line break at the end is part of the string, so the header alone is a complete journal with
// no results. Where the break must go, as in a message that quotes the header, the test cuts off
// the last character.
const std::string Header = "finished,account,student,test,asked,right,percent,rating,answers,key,seconds\n";
// One letter each, far below the field of 25, so a record made from them is sound until a test
// damages it.
const std::string Choices[ChoiceCount] = {"a", "b", "c", "d"};

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Calls the check inside the test process with string streams, so these texts come without the
// "quillora-tool: " that the built tool puts before its problems. The status is 0 for a class that
// is ready and 1 when there is a finding.
Result Check(const std::string& directory) {
    std::ostringstream out, err;
    int status = CheckClass(directory, out, err);
    return {status, out.str(), err.str()};
}

// The tests name files by relative paths, which resolve inside directory_. The group is kept here
// because several expected lines name it.
class ClassFixture : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // Other accounts (check's trial as the group, when run as root) must reach the files.
        chmod(directory_.Path().c_str(), 0755);
        // Looked up at run time, since the group differs with the account and machine that run the
        // tests.
        group_ = GroupName(DirectoryGroup(""));
    }

    // The line check prints for a shared file that the group can append to.
    std::string Appendable(const std::string& path) const {
        // A group without listed members gets no brackets. For a group staff with the member ann
        // the line reads "appendable by the group staff (ann); accounts outside it ...", and
        // without her "appendable by the group staff; accounts outside it ...".
        std::string members = GroupMembers(DirectoryGroup(""));
        return path + ": appendable by the group " + group_ + (members.empty() ? "" : " (" + members + ")") +
               "; accounts outside it get \"File access denied\" at the end of a test\n";
    }

    std::string group_;
};

// Follows one directory through three states: new and without a test, ready with one test, and set
// up a second time over a log that holds a result.
TEST_F(ClassFixture, NewClassSetsUpADirectoryCheckFindsReady) {
    std::ostringstream out, err;
    // No group is named here, and the output below must then name the group the directory has
    // anyway. ASSERT stops the test on failure, since the rest reads what this call made.
    ASSERT_EQ(CreateClass("class", "", out, err), 0) << err.str();
    struct stat status {};
    ASSERT_EQ(stat("class", &status), 0);
    // The mask 07777 keeps the special bits, which 0777 would drop: 03775 is 02000 (new files take
    // the directory's group) plus 01000 (in a shared directory, members cannot remove each other's
    // files) plus 0775.
    EXPECT_EQ(status.st_mode & 07777, 03775u) << "setgid and sticky";
    for (const char* name : {"class/QUARB.SCR", "class/QUARB.CSV"}) {
        struct stat file {};
        ASSERT_EQ(stat(name, &file), 0);
        EXPECT_EQ(file.st_mode & 07777, 0664u) << name;
        // Students append through the group, so mode 0664 helps them only if the file's group is
        // the directory's.
        EXPECT_EQ(file.st_gid, status.st_gid) << name;
    }
    EXPECT_EQ(ReadFileBytes("class/QUARB.CSV"), Header);
    std::string absolute = directory_.Path() + "/class";
    EXPECT_EQ(out.str(), "class: class directory for the group " + group_ +
                             ", mode 3775, with the score log and the journal (0664); put the .TST tests in it\n"
                             "Students type:\n  cd " + absolute + "\n  quillora\n");

    // Without a test it is not ready yet; with one it is.
    Result result = Check("class");
    // Both shared files are in order at this point, so the lack of a test is enough for status 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("class: holds no .TST test: make one with quillora-tool make\n"), std::string::npos);
    WriteFileBytes("class/WORDS.TST", TestRecord("Glad?", Choices, "1"));
    result = Check("class");
    EXPECT_EQ(result.status, 0) << result.out;
    // Compared whole, which also fixes the order: the tests, the score log, the journal, then the
    // verdict. The lines on who can append are information and do not keep the class from being
    // ready.
    EXPECT_EQ(result.out, "class/WORDS.TST: 1 item\n" + Appendable("class/QUARB.SCR") + Appendable("class/QUARB.CSV") +
                              "class: ready, 1 test, 0 results logged\n");

    // Run again over a class already there, the files are left as they are.
    WriteFileBytes("class/QUARB.SCR", ScoreRecordFor("Ann", "WORDS", "100.00"));
    std::ostringstream again, againErr;
    EXPECT_EQ(CreateClass("class", "", again, againErr), 0);
    // The log was given a record before the second run because an empty log would look the same
    // whether it was kept or made anew.
    EXPECT_EQ(ReadFileBytes("class/QUARB.SCR"), ScoreRecordFor("Ann", "WORDS", "100.00"));
}

TEST_F(ClassFixture, NewClassRefusesAnUnknownGroupAndALinkForTheDirectory) {
    std::ostringstream out, err;
    // The group must be looked up before anything is made: the directory must not exist after the
    // refusal.
    EXPECT_EQ(CreateClass("class", "no-such-group-here", out, err), 1);
    EXPECT_EQ(err.str(), "no-such-group-here: no such group; make the group first (groupadd) and add the students to it\n");
    EXPECT_FALSE(std::filesystem::exists("class"));

    std::filesystem::create_directory("real");
    ASSERT_EQ(symlink("real", "linked"), 0);
    std::ostringstream out2, err2;
    EXPECT_EQ(CreateClass("linked", "", out2, err2), 1);
    EXPECT_EQ(err2.str(), "linked: not a directory\n");
    // An empty target shows that nothing was created through the link before the refusal.
    EXPECT_TRUE(std::filesystem::is_empty("real"));
}

// One of each fault a class directory can have, each named with what to do.
TEST_F(ClassFixture, CheckNamesEachFault) {
    std::filesystem::create_directory("faults");
    // Without write permission for the group, the missing sticky bit is no finding here, so it
    // adds no line to the expected output.
    chmod("faults", 0755);
    // The mode is set after the write, because the mode of a new file would otherwise depend on
    // the umask.
    auto put = [](const std::string& name, const std::string& bytes, mode_t mode) {
        WriteFileBytes("faults/" + name, bytes);
        chmod(("faults/" + name).c_str(), mode);
    };
    const std::string item = TestRecord("Glad?", Choices, "1");
    // The sound file among the faulty ones: two whole records of 181 bytes, reported as "2 items"
    // and not counted as a finding.
    put("GOOD.TST", item + item, 0644);
    // 181 + 40 = 221 bytes, so record 2 has 40 of its 181 bytes.
    put("CUT.TST", item + item.substr(0, 40), 0644);
    // Just the length byte changes, so the file still divides into two whole records and the
    // finding must come from reading the record's content.
    std::string tooLong = item;
    tooLong[75] = char(30);  // choice 1 claims 30 characters in a field of 25
    put("LONG.TST", item + tooLong, 0644);
    std::string many;
    // One record more than the 50 the program asks.
    for (int i = 0; i < 51; ++i) many += item;
    put("BIG.TST", many, 0644);
    // The name has exactly 8 characters, so its length is allowed and the underscore alone is the
    // fault.
    put("BAD_NAME.TST", item, 0644);
    // The pair needs a file system that tells case apart. Each file is sound in itself and also
    // gets its own "1 item" line.
    put("TWIN.TST", item, 0644);
    put("Twin.TST", item, 0644);
    // Two whole records and 4 bytes over give the finding on the tail, and mode 0644 gives the one
    // on the group's access.
    put("QUARB.SCR", ScoreRecordFor("Ann", "GOOD", "100.00") + ScoreRecordFor("Ben", "GOOD", " 50.00") + "tail", 0644);
    // The line stops after the rating, the eighth of eleven columns, and has no line break.
    // Although it names Ann and GOOD, it does not count as the line for her record, so the check
    // reports 2 of 2 records without one. Mode 0664 keeps the journal's access out of the
    // findings.
    put("QUARB.CSV", Header + "2026-12-21T09:14:03+01:00,ann,Ann,GOOD,2,2,100.00,SUPER WORD", 0664);

    Result result = Check("faults");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    // The whole text is compared, so a lost, added or moved line fails. The nine findings are the
    // twin names, BAD_NAME, BIG, CUT, LONG, two on the log itself, the journal's cut line and the
    // records without a line; item counts and the appendable line are not counted.
    EXPECT_EQ(result.out,
              "faults/TWIN.TST: TWIN.TST and Twin.TST differ only in case, and the program opens the same one for "
              "all of them: rename or remove all but one\n"
              "faults/BAD_NAME.TST: the Open prompt takes only 1 to 8 letters and digits, so this name cannot be "
              "typed: rename it\n"
              "faults/BIG.TST: holds 51 records; the program asks only the first 50: split it into two tests\n"
              "faults/CUT.TST: record 2 is incomplete (40 of 181 bytes), so the program refuses the test: make it "
              "again from its CSV\n"
              "faults/GOOD.TST: 2 items\n"
              "faults/LONG.TST: record 2: choice 1 has the length byte 30, beyond its field of 25; the program "
              "shows it cut to the field: make the test again from its CSV\n"
              "faults/TWIN.TST: 1 item\n"
              "faults/Twin.TST: 1 item\n"
              "faults/QUARB.SCR: the group cannot read and write it, so students of other accounts get \"File "
              "access denied\": chmod 664 faults/QUARB.SCR\n"
              "faults/QUARB.SCR: ends in 4 bytes of an incomplete record; the next result is written over them, "
              "nothing to do unless it happens again\n" +
                  Appendable("faults/QUARB.CSV") +
                  "faults/QUARB.CSV: its last line is incomplete; the next run ends it with a line break before "
                  "its own, nothing to do unless it happens again\n"
                  "faults/QUARB.SCR: 2 of its 2 records have no line in QUARB.CSV (runs from before the journal, "
                  "or the journal could not be written): see the journal's findings; those results are only in "
                  "the log\n"
                  "faults: not ready, 9 findings\n");
}

// The shared files' other faults, one directory each.
TEST_F(ClassFixture, CheckNamesMissingLinkedAndForeignFiles) {
    // Each case starts from the same directory with one test in it; make then adds the shared
    // files with a single fault, and finding is the line the check must print for it.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string finding;
    };
    // The advice shared by the findings for a missing log, a missing journal and a linked log.
    const std::string newLog = "quillora-tool new-log c makes it";
    const Case cases[] = {
        {"no log", [] { WriteFileBytes("c/QUARB.CSV", Header); }, "c/QUARB.SCR: missing: " + newLog + "\n"},
        {"no journal", [] { WriteFileBytes("c/QUARB.SCR", ""); }, "c/QUARB.CSV: missing: " + newLog + "\n"},
        {"linked log",
         [] {
             WriteFileBytes("c/QUARB.CSV", Header);
             WriteFileBytes("elsewhere", "");
             // A relative link is resolved from the directory that holds it, so this points to the
             // file beside c, not to one inside it.
             symlink("../elsewhere", "c/QUARB.SCR");
         },
         "c/QUARB.SCR: is a symbolic link, which the program never writes through (students get \"File access "
         "denied\"): remove it, then " + newLog + "\n"},
        {"log without its owner's write bit",
         [] {
             WriteFileBytes("c/QUARB.CSV", Header);
             WriteFileBytes("c/QUARB.SCR", "");
             // The group may write here and the owner may not, so the finding rests on the owner's
             // bit alone.
             chmod("c/QUARB.SCR", 0464);
         },
         "c/QUARB.SCR: has no owner write bit, so the program takes it as read-only: chmod 664 c/QUARB.SCR\n"},
        {"journal without its header",
         [] {
             WriteFileBytes("c/QUARB.SCR", "");
             // The first column is the right one, so a header that merely starts correctly must
             // still be refused.
             WriteFileBytes("c/QUARB.CSV", "finished,who\n");
             chmod("c/QUARB.CSV", 0664);
         },
         "c/QUARB.CSV: does not begin with the header line \"" + Header.substr(0, Header.size() - 1) +
             "\": put it back as the first line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("c");
        std::filesystem::remove_all("elsewhere");
        std::filesystem::create_directory("c");
        // The sticky bit and the test file written next keep the directory itself free of
        // findings; either one missing would spoil the count of 1 below.
        chmod("c", 03775);
        WriteFileBytes("c/WORDS.TST", TestRecord("Glad?", Choices, "1"));
        c.make();
        for (const char* name : {"c/QUARB.SCR", "c/QUARB.CSV"}) {
            struct stat status {};
            // Lifts files written with the common mode 0644 to 0664, so the group's access is no
            // second finding. lstat sees the link itself, which is skipped, and the exact
            // comparison leaves the 0464 case as it was made.
            if (lstat(name, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0777) == 0644)
                chmod(name, 0664);
        }
        Result result = Check("c");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find(c.finding), std::string::npos) << result.out;
        // The count shows that the planted fault is the sole finding.
        EXPECT_NE(result.out.find("c: not ready, 1 finding\n"), std::string::npos) << result.out;
    }
    EXPECT_EQ(ReadFileBytes("elsewhere"), "");
}

// A directory the group may write to but without the sticky bit, and files that belong to an
// account other than the directory's owner (which root alone can give away): each named, with
// the command that mends it; a class set up the same way by hand, sticky, is ready.
TEST_F(ClassFixture, CheckNamesAnUnstickyDirectoryAndFilesOfOtherAccounts) {
    // Builds the class anew each time, so neither a mode nor an owner from an earlier step carries
    // over. The modes are set explicitly and do not depend on the umask.
    auto makeClass = [](mode_t mode) {
        std::filesystem::remove_all("c");
        std::filesystem::create_directory("c");
        chmod("c", mode);
        WriteFileBytes("c/WORDS.TST", TestRecord("Glad?", Choices, "1"));
        WriteFileBytes("c/QUARB.SCR", "");
        WriteFileBytes("c/QUARB.CSV", Header);
        chmod("c/QUARB.SCR", 0664);
        chmod("c/QUARB.CSV", 0664);
    };
    makeClass(03775);
    // The starting point must be ready, so that each finding below can be put down to the one
    // thing changed.
    EXPECT_EQ(Check("c").status, 0) << Check("c").out;

    // 03775 without 01000: the group can still write to the directory, which is what makes the
    // missing sticky bit matter.
    makeClass(02775);
    Result result = Check("c");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("c: has no sticky bit, so any student of the group " + group_ +
                              " can rename or remove the tests, the score log and the journal and put files of "
                              "their own in their place: chmod +t c\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("c: not ready, 1 finding\n"), std::string::npos) << result.out;

    // The checks above have run by now, and a failure among them still counts when the rest is
    // skipped.
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
    const uid_t other = 65534;
    std::string owner = AccountName(getuid()), stranger = AccountName(other);
    for (const char* name : {"c/WORDS.TST", "c/QUARB.SCR", "c/QUARB.CSV"}) {
        SCOPED_TRACE(name);
        makeClass(03775);
        // A group of -1 leaves the group unchanged, so the group keeps its access and the owner is
        // the single fault.
        ASSERT_EQ(chown(name, other, gid_t(-1)), 0);
        result = Check("c");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find(std::string(name) + ": belongs to " + stranger + ", not to " + owner +
                                  ", who owns the directory, so " + stranger + " can remove or replace it: chown " +
                                  owner + " " + name + "\n"),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find("c: not ready, 1 finding\n"), std::string::npos) << result.out;
    }
}

}  // namespace
