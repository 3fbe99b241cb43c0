/*
 * Lists, makes, installs, removes and shows the class's tests, leaving the test format and the CSV
 * reading to the tool's own commands. An upload takes two steps: MakeTestBytes turns the CSV into
 * test bytes in a work directory, and InstallTest puts those bytes into the class directory. Names
 * are expected to have passed TestNameProblem first, since they become parts of paths. TestFileIn
 * then finds the file whatever its spelling, so replacing, removing and showing act on the file
 * that is there. UseClassCodePage must come before texts are converted, and MakeTestBytes and
 * ShowTestCsv call it themselves.
 */
#include "teacher_tests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "class/class_code_page.h"
#include "commands.h"
#include "common/tool_files.h"
#include "posix/file_name_lookup.h"
#include "records/test_names.h"
#include "records/test_records.h"
#include "report/report_figures.h"
#include "server_text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 4> DeviceNames = {"CON", "NUL", "AUX", "PRN"};

// Compares capitals only, so TestNameProblem raises the name first. "COM3" is a device here, while
// "COM0" and "COM10" are not.
bool IsDeviceName(const std::string& name) {
    for (const char* device : DeviceNames)
        if (name == device) return true;
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

// The length must be over four, so a file called just ".TST" is not a test; the ending counts in
// any case.
bool EndsWithTst(const std::string& name) { return name.size() > 4 && UpperAscii(name.substr(name.size() - 4)) == ".TST"; }

// Lines of text, the empty ones dropped.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// The name is set only when the result is empty. "math.tst" loses its ending, passes the length
// and character checks and comes out as "MATH".
std::string TestNameProblem(const std::string& typed, std::string& name) {
    std::string stem = typed;
    if (EndsWithTst(stem)) stem.resize(stem.size() - 4);
    if (stem.empty()) return "Give the test a name: 1 to 8 letters and digits.";
    if (stem.size() > 8) return "A test name has at most 8 letters and digits; the program's Open prompt takes no more.";
    // 1 to 8 characters here, so only a character that is not a letter or a digit fails it.
    if (!IsProgramTestName(stem + ".TST"))
        return "A test name has only letters A to Z and digits, as the program's Open prompt takes them.";
    stem = UpperAscii(stem);
    if (IsDeviceName(stem)) return stem + " is the name of a device on DOS and Windows; choose another.";
    name = stem;
    return {};
}

std::string CheckText(const std::string& classDirectory) {
    std::ostringstream out, err;
    CheckClass(classDirectory, out, err);
    return out.str() + err.str();
}

bool ListTests(const std::string& classDirectory, std::vector<TestListing>& tests, std::string& checkText,
               std::string& error) {
    tests.clear();
    std::error_code listError;
    fs::directory_iterator entries(classDirectory, listError);
    if (listError) {
        error = listError.message();
        return false;
    }
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (!EndsWithTst(name)) continue;
        TestListing test;
        test.fileName = name;
        struct stat status {};
        // lstat does not follow a symbolic link, so a link is listed with 0 items and its own time
        // of change.
        if (lstat(entry.path().c_str(), &status) == 0) {
            // Whole-number division drops an incomplete last record: a file of two and a half
            // records counts as 2 items.
            if (S_ISREG(status.st_mode)) test.items = static_cast<long>(status.st_size / TestItemBytes);
            test.changed = status.st_mtime;
        }
        tests.push_back(std::move(test));
    }
    std::sort(tests.begin(), tests.end(), [](const TestListing& a, const TestListing& b) { return a.fileName < b.fileName; });
    // check names each file by its path: its lines about a test begin with that path.
    checkText = CheckText(classDirectory);
    std::vector<std::string> checked = LinesOf(checkText);
    for (TestListing& test : tests) {
        // With the colon and space the prefix matches one whole path, and what follows it is the
        // finding itself.
        std::string prefix = (fs::path(classDirectory) / test.fileName).string() + ": ";
        for (const std::string& line : checked) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            // A sound test gets one line, its item count; every other line is a fault.
            std::string said = line.substr(prefix.size());
            // This depends on check's exact wording: "1 item" or "12 items" is dropped only if it
            // agrees with the count taken from the file's size. Any other line about the test is
            // kept as a finding.
            if (said != std::to_string(test.items) + (test.items == 1 ? " item" : " items")) test.findings.push_back(said);
        }
    }
    return true;
}

std::string TestFileIn(const std::string& classDirectory, const std::string& name) {
    std::string found;
    // A failed lookup and a missing test give the same empty result, which callers treat as no
    // such test.
    if (FindNameIgnoringCase(classDirectory, name + ".TST", false, found) != 0) return {};
    return found;
}

std::string UseClassCodePage(const std::string& classDirectory) {
    std::ostringstream err;
    if (SelectCodePage(0, classDirectory, err)) return {};
    std::string problem = err.str();
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return problem;
}

bool MakeTestBytes(const std::string& classDirectory, const std::string& workDirectory, const std::string& csv,
                   const std::string& csvName, const std::string& name, std::string& bytes,
                   std::vector<std::string>& problems, std::string& summary) {
    problems.clear();
    std::string pageProblem = UseClassCodePage(classDirectory);
    if (!pageProblem.empty()) {
        problems.push_back(pageProblem);
        return false;
    }
    // Both files have names fixed by the call, so two calls with the same work directory and test
    // name would write over each other.
    std::string csvPath = (fs::path(workDirectory) / "upload.csv").string();
    std::string testPath = (fs::path(workDirectory) / (name + ".TST")).string();
    std::string error;
    bool made = false;
    if (!WriteFileAtomically(csvPath, csv, error)) {
        problems.push_back("The upload could not be kept for reading: " + error);
    } else {
        std::ostringstream out, err;
        // The test file is read only if make succeeded. A failure in reading leaves its reason in
        // error, which is reported below when make itself said nothing.
        made = MakeTest(csvPath, testPath, out, err) == 0 && ReadWholeFile(testPath, bytes, error);
        // make names the files by their paths here; the teacher knows them by the upload's names.
        std::string said = err.str(), told = out.str();
        for (std::string* text : {&said, &told}) {
            ReplaceAll(*text, testPath, name + ".TST");
            ReplaceAll(*text, csvPath, csvName);
        }
        problems = LinesOf(said);
        summary = told;
        while (!summary.empty() && summary.back() == '\n') summary.pop_back();
        if (!made && problems.empty()) problems.push_back("The test could not be made: " + error);
    }
    // Both files go whether or not the test was made. Errors are ignored, as the test file may
    // never have been written.
    std::error_code ignored;
    fs::remove(csvPath, ignored);
    fs::remove(testPath, ignored);
    return made;
}

InstallResult InstallTest(const std::string& classDirectory, const std::string& name, const std::string& bytes,
                          bool replace, std::string& error) {
    std::string existing = TestFileIn(classDirectory, name);
    if (!existing.empty() && !replace) return InstallResult::Exists;
    struct stat directoryStatus {}, oldStatus {};
    if (stat(classDirectory.c_str(), &directoryStatus) != 0 || !S_ISDIR(directoryStatus.st_mode)) {
        error = "the class directory is not there any more";
        return InstallResult::Failed;
    }
    // A replaced test keeps its spelling: if "math.tst" is there, it is the target, and no second
    // "MATH.TST" appears beside it.
    std::string target = (fs::path(classDirectory) / (existing.empty() ? name + ".TST" : existing)).string();
    // Only the permission bits of a regular file are carried over. A symbolic link gives 0644, and
    // the rename later replaces the link and not what it points to.
    mode_t mode = 0644;
    if (!existing.empty() && lstat(target.c_str(), &oldStatus) == 0 && S_ISREG(oldStatus.st_mode))
        mode = oldStatus.st_mode & 0777;
    // The temporary file lies in the class directory because rename and link cannot cross file
    // systems. Its random ending keeps ListTests from taking it for a test.
    std::string temporary = (fs::path(classDirectory) / ("." + name + ".TST.XXXXXX")).string();
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return InstallResult::Failed;
    }
    // The class directory's group, as a setgid directory gives it; where it is not setgid the
    // group is set here, when the server's account may.
    if (fchown(fd, static_cast<uid_t>(-1), directoryStatus.st_gid) != 0) { /* keeps the account's group */ }
    // mkostemp creates the file readable by its owner alone, so the mode is set here. The contents
    // are flushed before the file gets its real name, so a crash should not leave that name on a
    // half-written test.
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    // Saved at once, because close may change errno; a failure in close counts only if all before
    // it went well.
    int failure = errno;
    if (close(fd) != 0 && written) written = false, failure = errno;
    InstallResult result = InstallResult::Written;
    if (written && !existing.empty()) {
        // A student taking the test keeps the one loaded: the program holds its items in memory.
        if (rename(temporary.c_str(), target.c_str()) != 0) written = false, failure = errno;
    } else if (written) {
        // A name still free: link() makes it only if nobody made it meanwhile.
        if (link(temporary.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) result = InstallResult::Exists;
            written = false;
            failure = errno;
        }
    }
    // After a successful rename the temporary name is gone. After link the file has two names and
    // this takes away the extra one; after a failure it clears the leftover.
    if (!written || existing.empty()) unlink(temporary.c_str());
    if (!written) {
        // Someone else made the name between the first check and link, so the answer is the same
        // Exists as above, without a reason in error.
        if (result == InstallResult::Exists) return result;
        error = std::strerror(failure);
        return InstallResult::Failed;
    }
    SyncDirectory(classDirectory);
    return InstallResult::Written;
}

// Goes by the spelling found in the directory, so "MATH" removes "math.tst" as well.
bool RemoveTest(const std::string& classDirectory, const std::string& name, std::string& error) {
    std::string existing = TestFileIn(classDirectory, name);
    if (existing.empty()) {
        error = name + ".TST is not in the class directory";
        return false;
    }
    if (unlink((fs::path(classDirectory) / existing).c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    SyncDirectory(classDirectory);
    return true;
}

bool ShowTestCsv(const std::string& classDirectory, const std::string& name, std::string& csv, std::string& error) {
    std::string existing = TestFileIn(classDirectory, name);
    if (existing.empty()) {
        error = name + ".TST is not in the class directory.";
        return false;
    }
    error = UseClassCodePage(classDirectory);
    if (!error.empty()) return false;
    std::ostringstream out, err;
    std::string path = (fs::path(classDirectory) / existing).string();
    bool shown = ShowTest(path, out, err) == 0;
    // Both outputs are passed on even when show fails, so csv may then hold part of the test; only
    // the return value tells whether it is whole.
    csv = out.str();
    error = err.str();
    ReplaceAll(error, path, existing);
    return shown;
}

std::string MakeWorkDirectory() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp. mkdtemp writes the chosen name over the X's in the
    // string itself, which is then the path returned.
    std::string pattern = (fs::path(base && *base ? base : "/tmp") / "quillora-web-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
