// quillora-tool check: is this class directory ready? Its code page, every test with its item
// count, its damage and any text of another code page, the score log and the journal present,
// whole and appendable by the directory's group, a directory whose files no student can rename
// or replace, and records of the log without a journal line. One line per finding, with what to
// do.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "class/class_code_page.h"
#include "class/class_files.h"
#include "class/class_commands.h"
#include "common/code_page_text.h"
#include "text/printable_text.h"
#include "posix/file_name_lookup.h"
#include "records/test_names.h"
#include "records/test_records.h"
#include "common/tool_files.h"
#include "formats/score_record.h"
#include "text/code_page.h"

namespace {

namespace fs = std::filesystem;

struct CheckFindings {
    std::ostream& out;
    int findings = 0;
    void Finding(const std::string& where, const std::string& what) {
        // A name in a class directory is anyone's to choose: it reaches the terminal as text.
        out << Printable(where + ": " + what) << "\n";
        ++findings;
    }
};

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWithTst(const std::string& name) {
    return name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".TST";
}


// In a sticky directory only a file's owner (and the directory's, and root) may rename or remove
// it: a test, log or journal of another account is that account's to take away or replace.
bool OwnedByTheDirectorysOwner(CheckFindings& report, const std::string& path, const struct stat& status,
                               uid_t directoryOwner) {
    if (status.st_uid == directoryOwner || status.st_uid == 0) return true;
    std::string owner = AccountName(status.st_uid), directorysOwner = AccountName(directoryOwner);
    report.Finding(path, "belongs to " + owner + ", not to " + directorysOwner + ", who owns the directory, so " +
                             owner + " can remove or replace it: chown " + directorysOwner + " " + path);
    return false;
}

// A test made for another code page than the class's shows its letters as this page's: boxes
// and signs amid the words, or words of two alphabets. True when the item shows it.
bool ForeignTextFinding(CheckFindings& report, const std::string& path, const TestItem& item, long record) {
    const CountedString<QuestionRoom>& question = item.Question;
    std::string found = FirstForeignText(question.text, question.length);
    for (int j = 0; j < ChoiceCount && found.empty(); ++j) found = FirstForeignText(item.Choices[j].text, item.Choices[j].length);
    if (found.empty()) return false;
    std::string page = CodePageLabel(ToolCodePage().number);
    report.Finding(path, "record " + std::to_string(record) + " holds " + found + " in " + page +
                             ": the test was made for another code page; make it again from its CSV in this "
                             "class (quillora-tool make), or set the class's page (quillora-tool codepage)");
    return true;
}

void CheckTest(CheckFindings& report, const fs::path& directory, const std::string& name, uid_t directoryOwner) {
    std::string path = (directory / name).string();
    struct stat status {};
    std::string problem;
    int fd = OpenRegularForReading(path, true, status, problem);
    if (fd < 0) {
        report.Finding(path, problem + "; the program cannot load it: replace it with a test made by quillora-tool make");
        return;
    }
    long records = long(status.st_size / TestItemBytes);
    long tail = long(status.st_size % TestItemBytes);
    bool sound = true;
    bool foreign = false;  // named once per test: the first item tells the teacher enough
    // Only what the program reads: its first 50 records.
    for (long i = 0; i < std::min<long>(records, MaxTestItems); ++i) {
        TestItem item{};
        if (pread(fd, &item, TestItemBytes, off_t(i) * TestItemBytes) != TestItemBytes) {
            report.Finding(path, "record " + std::to_string(i + 1) + " cannot be read: " + std::strerror(errno));
            sound = false;
            break;
        }
        std::string fault = RecordProblem(item);
        if (fault.empty() && !foreign) foreign = ForeignTextFinding(report, path, item, i + 1);
        if (!fault.empty()) {
            report.Finding(path, "record " + std::to_string(i + 1) + ": " + fault +
                                     "; the program shows it cut to the field: make the test again from its CSV");
            sound = false;
        }
    }
    close(fd);
    sound = sound && !foreign;
    if (tail != 0) {
        report.Finding(path, "record " + std::to_string(records + 1) + " is incomplete (" + std::to_string(tail) +
                                 " of " + std::to_string(TestItemBytes) + " bytes), so the program refuses the test: make it again from its CSV");
        sound = false;
    }
    if (records > MaxTestItems) {
        report.Finding(path, "holds " + std::to_string(records) +
                                 " records; the program asks only the first 50: split it into two tests");
        sound = false;
    }
    if (!IsProgramTestName(name)) {
        report.Finding(path, "the Open prompt takes only 1 to 8 letters and digits, so this name cannot be typed: "
                             "rename it");
        sound = false;
    }
    if ((status.st_mode & 0044) == 0 && status.st_uid != 0) {
        report.Finding(path, "students cannot read it: chmod 644 " + path);
        sound = false;
    }
    if (!OwnedByTheDirectorysOwner(report, path, status, directoryOwner)) sound = false;
    if (sound) report.out << Printable(path) << ": " << records << (records == 1 ? " item" : " items") << "\n";
}

// Tries, as the directory's group and an account that owns nothing here, to open the file for
// writing and lock it, as a student's program would. Only root can become that account.
int TryAsGroup(const std::string& path, gid_t group, uid_t owner) {
    pid_t child = fork();
    if (child < 0) return errno;
    if (child == 0) {
        uid_t stranger = owner == 65534 ? 65533 : 65534;
        if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(stranger) != 0) _exit(250);
        int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) _exit(errno & 0xff);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int locked = fcntl(fd, F_SETLK, &whole);
        _exit(locked == 0 || errno == EAGAIN || errno == EACCES ? 0 : errno & 0xff);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// The shared file's findings; false when it is not there or not usable at all. Sets status.
bool CheckShared(CheckFindings& report, const fs::path& directory, const char* name, const struct stat& directoryStatus,
                 const char* makeIt, std::string& path, struct stat& status) {
    gid_t group = directoryStatus.st_gid;
    std::string found;
    int code = FindNameIgnoringCase(directory.string(), name, false, found);
    path = (directory / name).string();
    if (code != 0) {
        report.Finding(path, std::string("missing: ") + makeIt);
        return false;
    }
    path = (directory / found).string();
    if (lstat(path.c_str(), &status) != 0) {
        report.Finding(path, std::strerror(errno));
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        report.Finding(path, "is a symbolic link, which the program never writes through (students get \"File "
                             "access denied\"): remove it, then " + std::string(makeIt));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        report.Finding(path, "is not a regular file, so the program refuses it: remove it, then " + std::string(makeIt));
        return false;
    }
    bool modeFine = true;
    std::string groupName = GroupName(group);
    if ((status.st_mode & S_IWUSR) == 0) {
        report.Finding(path, "has no owner write bit, so the program takes it as read-only: chmod 664 " + path);
        modeFine = false;
    }
    if (status.st_gid != group) {
        report.Finding(path, "belongs to the group " + GroupName(status.st_gid) + ", not the directory's group " +
                                 groupName + ": chgrp " + groupName + " " + path);
        modeFine = false;
    }
    if ((status.st_mode & 0060) != 0060) {
        report.Finding(path, "the group cannot read and write it, so students of other accounts get \"File access "
                             "denied\": chmod 664 " + path);
        modeFine = false;
    }
    if (!OwnedByTheDirectorysOwner(report, path, status, directoryStatus.st_uid)) modeFine = false;
    if (modeFine && geteuid() == 0) {
        int failure = TryAsGroup(path, group, status.st_uid);
        if (failure != 0) {
            report.Finding(path, "an account of the group " + groupName + " cannot open it for writing (" +
                                     (failure == 250 ? std::string("could not become one") : std::strerror(failure)) +
                                     "): check the directories above it (chmod g+rx)");
            modeFine = false;
        }
    }
    if (modeFine) {
        std::string members = GroupMembers(group);
        report.out << Printable(path) << ": appendable by the group " << groupName
                   << (members.empty() ? "" : " (" + members + ")")
                   << "; accounts outside it get \"File access denied\" at the end of a test\n";
    }
    return true;
}

// Reads the journal as a stream: its first line, its line count and its last byte.
// A read that fails ends the count where it is, as the end of the file would.
void ReadJournal(int fd, std::string& firstLine, long& lines, char& last) {
    bool inFirst = true;
    lines = 0;
    last = '\n';
    std::string error;
    ReadInPieces(fd, [&](const char* piece, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (inFirst) {
                if (piece[i] == '\n') inFirst = false;
                else if (firstLine.size() < 200) firstLine += piece[i];
            }
            if (piece[i] == '\n') ++lines;
        }
        last = piece[size - 1];
    }, error);
}

}  // namespace

int CheckClass(const std::string& directoryName, std::ostream& out, std::ostream& err) {
    fs::path directory(directoryName.empty() ? "." : directoryName);
    struct stat dirStatus {};
    bool there = stat(directory.c_str(), &dirStatus) == 0;
    if (!there || !S_ISDIR(dirStatus.st_mode)) {
        err << Printable(directory.string()) << ": "
            << (there ? "not a directory" : errno == ENOENT ? "no such directory" : std::strerror(errno)) << "\n";
        return 1;
    }
    CheckFindings report{out};
    gid_t group = dirStatus.st_gid;
    std::string groupName = GroupName(group);
    if ((dirStatus.st_mode & 0050) != 0050)
        report.Finding(directory.string(), "students of the group " + groupName +
                                               " cannot list it: chmod 3775 " + directory.string());
    // A directory that others may write to, without the sticky bit: any of them may rename or
    // remove the teacher's files and put their own in their place.
    if ((dirStatus.st_mode & 0022) != 0 && (dirStatus.st_mode & S_ISVTX) == 0)
        report.Finding(directory.string(), "has no sticky bit, so any student of the group " + groupName +
                                               " can rename or remove the tests, the score log and the journal "
                                               "and put files of their own in their place: chmod +t " +
                                               directory.string());

    // The class's code page first: the tests are read in it.
    int codePage = 437;
    std::string problem, path;
    if (!ReadClassCodePage(directory.string(), codePage, path, problem)) {
        out << problem << "\n";
        ++report.findings;
    } else if (!path.empty()) {
        struct stat status {};
        // A student's program that cannot read the file does not start at all.
        if (stat(path.c_str(), &status) == 0 && (status.st_mode & 0044) == 0 && status.st_uid != 0)
            report.Finding(path, "students cannot read it, so the program does not start for them: chmod 644 " + path);
        else
            out << Printable(path) << ": " << CodePageLabel(codePage)
                << "; the tests and the students' names are read in it\n";
    }
    UseToolCodePage(codePage);

    // The tests, in name order, and names that stand for each other because the program
    // looks them up ignoring case.
    std::vector<std::string> tests;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        if (EndsWithTst(name)) tests.push_back(name);
    }
    std::sort(tests.begin(), tests.end());
    std::map<std::string, std::vector<std::string>> byUpper;
    for (const std::string& name : tests) byUpper[Upper(name)].push_back(name);
    for (const auto& [upper, names] : byUpper) {
        if (names.size() < 2) continue;
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : " and ") + name;
        report.Finding((directory / upper).string(), list + " differ only in case, and the program opens the same "
                                                            "one for all of them: rename or remove all but one");
    }
    if (tests.empty()) report.Finding(directory.string(), "holds no .TST test: make one with quillora-tool make");
    for (const std::string& name : tests) CheckTest(report, directory, name, dirStatus.st_uid);

    const std::string makeLog = "quillora-tool new-log " + directory.string() + " makes it";
    std::string logPath, journalPath;
    struct stat logStatus {}, journalStatus {};
    long records = -1, lines = -1;
    if (CheckShared(report, directory, ScoreLogName, dirStatus, makeLog.c_str(), logPath, logStatus)) {
        records = long(logStatus.st_size / ScoreRecordBytes);
        long tail = long(logStatus.st_size % ScoreRecordBytes);
        if (tail != 0)
            report.Finding(logPath, "ends in " + std::to_string(tail) +
                                        " bytes of an incomplete record; the next result is written over them, "
                                        "nothing to do unless it happens again");
    }
    if (CheckShared(report, directory, JournalName, dirStatus, makeLog.c_str(), journalPath, journalStatus)) {
        struct stat status {};
        std::string problem;
        int fd = OpenRegularForReading(journalPath, false, status, problem);
        if (fd < 0) {
            report.Finding(journalPath, problem);
        } else {
            std::string firstLine;
            char last = '\n';
            ReadJournal(fd, firstLine, lines, last);
            close(fd);
            if (firstLine != JournalHeader)
                report.Finding(journalPath, "does not begin with the header line \"" + std::string(JournalHeader) +
                                                "\": put it back as the first line");
            lines = std::max(0L, lines - 1);
            if (last != '\n')
                report.Finding(journalPath, "its last line is incomplete; the next run ends it with a line break "
                                            "before its own, nothing to do unless it happens again");
        }
    }
    if (records >= 0 && lines >= 0 && records > lines)
        report.Finding(logPath, std::to_string(records - lines) + " of its " + std::to_string(records) +
                                    " records have no line in " + JournalName +
                                    " (runs from before the journal, or the journal could not be written): "
                                    "see the journal's findings; those results are only in the log");

    if (report.findings == 0) {
        out << Printable(directory.string()) << ": ready, " << tests.size() << (tests.size() == 1 ? " test" : " tests")
            << ", " << records << " results logged\n";
        return 0;
    }
    out << Printable(directory.string()) << ": not ready, " << report.findings
        << (report.findings == 1 ? " finding" : " findings") << "\n";
    return 1;
}
