#pragma once
// Starts the program in a new 80 x 25 pseudo-terminal, in the class directory, with an
// environment of the server's own making: nothing that comes from a browser reaches it.
#include <sys/types.h>

#include <string>

struct ProgramStart {
    pid_t pid = -1;      // the program, leader of its own session and process group
    int masterFd = -1;   // the terminal's side, non-blocking, close-on-exec
    std::string error;   // why it could not start; empty when it did
};

// Forks and runs program (an absolute path) with TERM=xterm-256color, a UTF-8 locale and
// QUILLORA_TONES=osc and QUILLORA_PROGRESS=osc.
ProgramStart StartProgramInPty(const std::string& program, const std::string& classDirectory);

// Returns "exit code N" or "killed by signal N" for a wait status.
std::string DescribeWaitStatus(int status);
