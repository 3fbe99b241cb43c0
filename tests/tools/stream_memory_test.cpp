// The tool reads a file record by record, so a 2 GB file (sparse, made as `truncate` makes it)
// is listed whole with the memory of a small program, and make reads a CSV of 64 MB, or one line
// of 64 MB, in the same few MiB: the child's peak resident size, as the kernel counts it for
// wait4, stays under 20 MiB. Not built with the sanitizers, whose own memory would be measured
// too.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace {

constexpr long TwoGigabytes = 2L * 1024 * 1024 * 1024;
constexpr long PeakLimitKiB = 20 * 1024;

struct MeasuredRun {
    int status = -1;
    std::string err;
    long peakKiB = 0;  // ru_maxrss of the child alone
};

// Runs the tool with its output thrown away (a pipe would only measure the reader).
MeasuredRun RunMeasured(const std::vector<std::string>& arguments) {
    MeasuredRun run;
    int errPipe[2];
    if (pipe(errPipe) != 0) return run;
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        close(errPipe[1]);
        std::vector<std::string> words{QUILLORA_TOOL_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, size_t(n));
    close(errPipe[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

void MakeSparseFile(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, TwoGigabytes), 0);
    close(fd);
}

using StreamMemoryFixture = ToolFixture;

// 2^31 bytes of zeros: 34636833 empty records of 62 bytes, and 2 bytes over.
TEST_F(StreamMemoryFixture, ATwoGigabyteLogIsListedWithFlatMemory) {
    MakeSparseFile("QUARB.SCR");
    for (bool asCsv : {false, true}) {
        SCOPED_TRACE(asCsv ? "as CSV" : "as a table");
        std::vector<std::string> arguments{"scores", "QUARB.SCR"};
        if (asCsv) arguments.push_back("--csv");
        MeasuredRun run = RunMeasured(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "QUARB.SCR: record 34636834 is incomplete: 2 of 62 bytes; the next result will be written over it\n");
        EXPECT_GT(run.peakKiB, 0);
        EXPECT_LT(run.peakKiB, PeakLimitKiB);
    }
}

// 11864550 records of 181 bytes, and 98 bytes over.
TEST_F(StreamMemoryFixture, ATwoGigabyteTestIsShownWithFlatMemory) {
    MakeSparseFile("BIG.TST");
    MeasuredRun run = RunMeasured({"show", "BIG.TST"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "BIG.TST: note: 11864550 records; the program asks only the first 50\n"
              "BIG.TST: record 11864551 is incomplete: 98 of 181 bytes\n");
    EXPECT_GT(run.peakKiB, 0);
    EXPECT_LT(run.peakKiB, PeakLimitKiB);
}

// 50 items and then empty rows as spreadsheets save them, read to the end and made into a test;
// and a question of 64 MB on one line, refused with its length.
TEST_F(StreamMemoryFixture, AWholeCsvOrOneLongLineIsMadeWithFlatMemory) {
    constexpr size_t Size = 64u * 1024 * 1024;
    std::string items = "question,choice1,choice2,choice3,choice4,answer\n";
    for (int i = 1; i <= 50; ++i) items += "q" + std::to_string(i) + ",a,b,c,d,1\n";
    const std::string empty = ",,,,,\r\n";
    const struct {
        const char* name;
        std::string head;
        std::string repeated;
        std::string tail;
        int status;
        std::string err;
    } cases[] = {
        {"rows.csv", items, empty, "", 0, ""},
        {"line.csv", "", "q", ",a,b,c,d,1\n", 1,
         "line.csv:1: the question has " + std::to_string(Size) + " characters; at most 74 fit\nLINE.TST not written: 1 problem\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(c.name, std::ios::binary);
            out << c.head;
            std::string block;
            while (block.size() < 65536) block += c.repeated;
            for (size_t written = 0; written < Size; written += block.size()) out << block;
            out << c.tail;
        }
        MeasuredRun run = RunMeasured({"make", c.name});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_GT(run.peakKiB, 0);
        EXPECT_LT(run.peakKiB, PeakLimitKiB);
        std::remove(c.name);
    }
}

}  // namespace
