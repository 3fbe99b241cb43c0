#pragma once
// The class's tests as the teacher's page handles them: the list with what `check` says of each,
// a new test from a spreadsheet's CSV through `make` (nothing written unless every row is
// sound), written whole into the class directory under a name the program can open, a test back
// as CSV, and a test removed. Nothing a browser sends becomes a path but a checked test name.
#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

// The largest CSV the page takes: a test has at most 50 items, so this leaves room for any
// spreadsheet's way of saving them and still bounds what a request may make the server hold.
inline constexpr std::size_t MaxUploadBytes = 1024 * 1024;

// Checks a test name as the Open prompt takes it (1 to 8 letters and digits, ".TST" allowed at
// the end) and gives it in capitals without the extension; returns what is wrong, empty when
// the name is sound. Device names (CON, NUL, AUX, PRN, COM1-9, LPT1-9) are refused, for a class
// directory that a DOS or Windows machine may share.
std::string TestNameProblem(const std::string& typed, std::string& name);

struct TestListing {
    std::string fileName;  // as it is in the directory
    long items = 0;        // whole records
    std::time_t changed = 0;
    std::vector<std::string> findings;  // what `check` says of it, one line each
};

// The .TST files of the class directory in name order, with `check`'s findings, and check's
// whole text in checkText; false with a reason when the directory cannot be read.
bool ListTests(const std::string& classDirectory, std::vector<TestListing>& tests, std::string& checkText,
               std::string& error);

// `check` of the whole class directory, as it prints it.
std::string CheckText(const std::string& classDirectory);

// The file in the class directory that the program opens for the test name (in capitals),
// whatever its spelling; empty when there is none.
std::string TestFileIn(const std::string& classDirectory, const std::string& name);

// Makes the tool read and write texts in the class directory's code page, as its commands do;
// returns the problem, empty when the page is set.
std::string UseClassCodePage(const std::string& classDirectory);

// Runs `make` on the CSV in a private working directory, in the class's code page; on success
// bytes holds the test file, else problems holds make's refusals, one per line, with the CSV
// named as csvName.
bool MakeTestBytes(const std::string& classDirectory, const std::string& workDirectory, const std::string& csv,
                   const std::string& csvName,
                   const std::string& name, std::string& bytes, std::vector<std::string>& problems,
                   std::string& summary);

enum class InstallResult { Written, Exists, Failed };

// Writes the test into the class directory whole: a temporary file there (the directory's
// group; the mode of the test it replaces, else 0644), flushed, then renamed over the old test
// when replace is set, or linked to a name that must still be free otherwise (Exists when a test
// of that name, in any spelling, is there). Failed with a reason in error.
InstallResult InstallTest(const std::string& classDirectory, const std::string& name, const std::string& bytes,
                          bool replace, std::string& error);

// Removes the test; false with a reason.
bool RemoveTest(const std::string& classDirectory, const std::string& name, std::string& error);

// The test as `show` writes it back as CSV; false with show's complaint in error.
bool ShowTestCsv(const std::string& classDirectory, const std::string& name, std::string& csv, std::string& error);

// A private working directory (0700) for the tool's files; empty on failure.
std::string MakeWorkDirectory();
