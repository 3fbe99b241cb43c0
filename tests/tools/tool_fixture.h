#pragma once
// A fresh temporary directory per test for the teacher's tool (files in it written and read
// whole come with it), the tool run as a subprocess with its exit code and both outputs, and
// records built byte by byte as the program and other editors write them (test_support.h).
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_directory.h"
#include "test_support.h"

struct ToolRun {
    int status;  // the exit code, or -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

// Runs the built tool with the arguments in the current directory; with a file size limit, a
// write beyond it fails with EFBIG as on a full disk.
inline ToolRun RunTool(const std::vector<std::string>& arguments, long fileSizeLimit = -1) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {-1, "", "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]), close(outPipe[1]), close(errPipe[0]), close(errPipe[1]);
        if (fileSizeLimit >= 0) {
            rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        std::vector<std::string> words{QUILLORA_TOOL_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        alarm(60);  // kept across execv: a tool that hangs is ended, not waited for
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]), close(errPipe[1]);
    ToolRun run{-1, "", ""};
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override { directory_.Enter(); }

    // The names in the test's directory, hidden ones included.
    std::set<std::string> Entries(const std::string& folder = ".") const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempDirectory directory_{"quillora-tool-"};
};
