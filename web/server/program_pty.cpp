/*
 * Starts a program on a new pseudo-terminal and returns its process id with the terminal's master
 * end. StartProgramInPty prepares the environment and forks; the child goes into RunProgram and
 * never comes back, while the parent sets up the descriptor. The caller then owns both the
 * descriptor and the child to be reaped, whose wait status DescribeWaitStatus puts into words.
 */
#include "program_pty.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr unsigned short ScreenRows = 25;
constexpr unsigned short ScreenColumns = 80;

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunProgram(const char* program, const char* classDirectory, char* const* environment) {
    // The signal mask and ignored signals survive exec, so without these resets the program would
    // inherit the server's ignored SIGPIPE.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGCHLD}) signal(sig, SIG_DFL);
    // Keeps the server's sockets and other sessions' terminals out of the program; the standard
    // streams, 0 to 2, are its own terminal.
    close_range(3, ~0U, 0);
    if (chdir(classDirectory) != 0) {
        static constexpr char Message[] = "The class directory cannot be entered.\r\n";
        ssize_t ignored = write(STDOUT_FILENO, Message, sizeof Message - 1);
        (void)ignored;
        // _exit skips the exit handlers and stdio buffers copied from the server, which exit would
        // run and flush a second time.
        _exit(126);
    }
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    execve(program, arguments, environment);
    // Reached only when execve failed.
    _exit(127);
}

}  // namespace

ProgramStart StartProgramInPty(const std::string& program, const std::string& classDirectory) {
    // Everything the child needs is made before the fork: after it, no allocation.
    std::string tz = "TZ=";
    if (const char* zone = std::getenv("TZ")) tz += zone;
    std::string environmentText[] = {
        "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "QUILLORA_TONES=osc", "QUILLORA_PROGRESS=osc",
        "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + classDirectory, tz,
    };
    // The extra null slot ends the list even when every entry is used. The pointers refer into
    // environmentText, which must outlive the fork.
    char* environment[std::size(environmentText) + 1] = {};
    std::size_t count = 0;
    // An unset or empty TZ leaves just "TZ=" and is left out.
    for (std::string& entry : environmentText)
        if (entry != "TZ=") environment[count++] = entry.data();

    winsize size{};
    size.ws_row = ScreenRows;
    size.ws_col = ScreenColumns;
    ProgramStart start;
    int masterFd = -1;
    pid_t pid = forkpty(&masterFd, nullptr, nullptr, &size);
    if (pid < 0) {
        start.error = std::string("cannot start the program: ") + strerror(errno);
        return start;
    }
    if (pid == 0) RunProgram(program.c_str(), classDirectory.c_str(), environment);
    fcntl(masterFd, F_SETFD, FD_CLOEXEC);
    // Adds to the flags already set, so that reads and writes return at once instead of stalling
    // the event loop.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    start.pid = pid;
    start.masterFd = masterFd;
    return start;
}

std::string DescribeWaitStatus(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}
