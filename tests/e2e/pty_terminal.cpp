// The test terminal: a pseudo-terminal pair, a child program on its slave side and libvterm on
// the master side. See pty_terminal.h.
#include "pty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

// QUILLORA_E2E_FAKETIME, the path of libfaketime or "", comes from the build.

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Splits UTF-8 into code points; a malformed byte stands for itself. Deliberately not the
// program's decoder: this one reads the program's output, so a fault there cannot hide itself.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> result;
    // At least one byte is consumed per round, so malformed input cannot stall the loop. é arrives
    // as C3 A9: the lead gives 3, then 3 << 6 | 29 hex makes E9.
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // A stray continuation byte, 80 to BF, falls through to 0 extra bytes and is taken as it
        // stands.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // A sequence cut off by the end of the text is read byte by byte, which also keeps text[i
        // + k] within bounds.
        if (i + extra >= text.size()) extra = 0;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result.push_back(c);
        i += 1 + extra;
    }
    return result;
}

// Looks a bare name up in PATH as a shell would, in the parent, because the child uses execve,
// which does no search. A name that is not found comes back unchanged.
std::string FindInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        // For the last directory end is dirs.size(), so start moves past it and the loop stops.
        start = end + 1;
    }
    return name;
}

// The child's environment: the test's own, with the terminal's settings and the options applied.
std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
    // A map keeps one value per name, so later steps override or erase what was inherited instead
    // of adding a second entry.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // LINES and COLUMNS would win over the pty's size; a NO_COLOR of the caller's would make
    // every colour test a monochrome one.
    vars.erase("LINES");
    vars.erase("COLUMNS");
    vars.erase("NO_COLOR");
    vars.erase("ESCDELAY");
    vars["TERM"] = "xterm-256color";
    vars["LC_ALL"] = "C.UTF-8";
    if (!options.fakeTime.empty()) {
        std::string preload = QUILLORA_E2E_FAKETIME;
        // A library the caller already preloads stays first in the list, ahead of libfaketime.
        if (vars.count("LD_PRELOAD") != 0 && !vars["LD_PRELOAD"].empty()) preload = vars["LD_PRELOAD"] + ":" + preload;
        vars["LD_PRELOAD"] = preload;
        vars["FAKETIME"] = options.fakeTime;
        vars["TZ"] = "UTC";
        // A sanitizer build would otherwise refuse to run behind the preloaded library.
        std::string asan = vars.count("ASAN_OPTIONS") != 0 ? vars["ASAN_OPTIONS"] : "";
        vars["ASAN_OPTIONS"] = (asan.empty() ? "" : asan + ":") + "verify_asan_link_order=0";
    }
    // The entries are applied in order and after the settings above, so they can replace even
    // TERM, and a later entry wins over an earlier one of the same name.
    for (const std::string& entry : options.environment) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            vars.erase(entry);
        } else {
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : vars) result.push_back(name + "=" + value);
    return result;
}

// The present flags are read first and kept; only the one bit is added.
void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there now; false once the other side is closed for good.
bool ReadAvailable(int fd, std::string& into) {
    // The descriptor must be non-blocking: the loop reads until EAGAIN, and a blocking one would
    // hang once the data runs out.
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;  // 0 at the end of a pipe, EIO once no slave side is open
    }
}

// Carries on after partial writes. When the terminal's input queue is full it waits up to 100 ms
// for room and tries again; on another error the rest of the bytes is dropped.
void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

// Never negative, because poll takes a negative timeout as waiting without end.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

// libvterm calls plain functions with a user pointer; these turn that pointer back into the
// terminal and reach its private fields as a friend.
struct PtyCallbacks {
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* terminal = static_cast<PtyTerminal*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean != 0;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<PtyTerminal*>(user)->bells_;
        return 1;
    }
    // Encoded keys and answers to queries both arrive here. They are only collected; FlushReplies
    // writes them to the master once libvterm has returned.
    static void Output(const char* bytes, size_t count, void* user) {
        static_cast<PtyTerminal*>(user)->replies_.append(bytes, count);
    }
};

// Looks at the path compiled in, not at the file system.
bool FakeTimeAvailable() { return std::strlen(QUILLORA_E2E_FAKETIME) > 0; }

PtyTerminal::PtyTerminal() {}

PtyTerminal::~PtyTerminal() {
    // Once the program has been reaped its process id may belong to another process, so ended_
    // guards the kill. SIGKILL cannot be caught or ignored, so the waitpid that collects the child
    // comes back.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, stdoutPipe_, stderrPipe_}) {
        if (fd >= 0) close(fd);
    }
    // screen_ and state_ belong to vterm_ and go with it.
    if (vterm_ != nullptr) vterm_free(vterm_);
}

testing::AssertionResult PtyTerminal::Start(const PtyOptions& options) {
    // pid_ keeps its value after the program ends, so one object runs one program; a test that
    // needs another makes a new terminal.
    if (pid_ > 0) return testing::AssertionFailure() << "the terminal already runs a program";
    if (options.command.empty()) return testing::AssertionFailure() << "no program to start";
    // Checked here because after the fork a bad directory could show only as exit code 126,
    // without a reason.
    if (!options.directory.empty() && access(options.directory.c_str(), X_OK) != 0) {
        return testing::AssertionFailure() << options.directory << ": " << std::strerror(errno);
    }
    if (!options.fakeTime.empty() && !FakeTimeAvailable()) {
        return testing::AssertionFailure() << "libfaketime was not found when the tests were configured";
    }

    // The emulator and the pty get the same rows and columns; if they differed, the program's
    // output would wrap and land in the wrong cells.
    vterm_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &PtyCallbacks::Output, this);
    state_ = vterm_obtain_state(vterm_);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps the pointer and not a copy of the table.
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &PtyCallbacks::SetTermProp, &PtyCallbacks::Bell, nullptr, nullptr, nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // The alternate screen stays off, so the last frame can still be read after the end; whether
    // the program left it is read from the bytes it sent.
    vterm_screen_reset(screen_, 1);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        return testing::AssertionFailure() << "openpty: " << std::strerror(errno);
    }
    // A master surviving into the program would keep the pair open after HangUp closes ours, and
    // no hang-up would come.
    SetCloseOnExec(master_);
    SetCloseOnExec(slave_);
    // Set before the snapshot below, so that these modes count as part of the state the program
    // has to give back.
    if (options.inputFlags != 0) {
        termios modes{};
        tcgetattr(slave_, &modes);
        modes.c_iflag |= options.inputFlags;
        tcsetattr(slave_, TCSANOW, &modes);
    }
    tcgetattr(slave_, &startTermios_);

    // -1 marks a stream that stays on the terminal; the child and the parent both test for it
    // below.
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((options.stdoutToPipe && pipe2(outPipe, O_CLOEXEC) != 0) ||
        (options.stderrToPipe && pipe2(errPipe, O_CLOEXEC) != 0)) {
        return testing::AssertionFailure() << "pipe: " << std::strerror(errno);
    }
    int stdinFd = -1;
    if (!options.stdinFile.empty()) {
        // Opened by the parent, so a relative name counts from the test's directory, not from
        // options.directory.
        stdinFd = open(options.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (stdinFd < 0) return testing::AssertionFailure() << options.stdinFile << ": " << std::strerror(errno);
    }

    // Everything the child needs is built before the fork: after it only plain system calls run.
    std::string path = FindInPath(options.command[0]);
    std::vector<std::string> environment = ChildEnvironment(options);
    // The pointers lead into options.command and environment, so neither may change or go away
    // before execve.
    std::vector<char*> argv;
    for (const std::string& arg : options.command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();
    int childSlave = dup(slave_);  // login_tty closes the one it is given

    pid_ = fork();
    // The descriptors opened so far that are held in members are closed by the destructor.
    if (pid_ < 0) return testing::AssertionFailure() << "fork: " << std::strerror(errno);
    if (pid_ == 0) {
        // A fresh session with the pty as its controlling terminal, on fds 0, 1 and 2.
        if (login_tty(childSlave) != 0) _exit(126);
        // The redirections come after login_tty, which puts the terminal on all three descriptors
        // and would undo them. The copies made by dup2 do not carry close-on-exec, so they survive
        // execve.
        if (stdinFd >= 0) dup2(stdinFd, 0);
        if (outPipe[1] >= 0) dup2(outPipe[1], 1);
        if (errPipe[1] >= 0) dup2(errPipe[1], 2);
        // A test runner that ignores or blocks signals must not pass that on.
        for (int s = 1; s < NSIG; ++s) {
            // execve resets handlers but leaves ignored signals ignored, hence the explicit
            // default. The two left out cannot be changed.
            if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
        }
        // Signal tests end programs with SIGABRT and the like: no core files in the test's directory.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A program given by a relative path with a slash is looked up from this new directory,
        // because execve comes after the change.
        if (directory != nullptr && chdir(directory) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; 127 is also what a shell reports for a command it cannot
        // find. _exit skips the exit handlers and buffered output copied from the test process.
        _exit(127);
    }
    // The parent gives up its copies of the child's ends. A pipe whose write end stayed open here
    // would never report its end, and Finish would wait until its deadline.
    close(childSlave);
    if (stdinFd >= 0) close(stdinFd);
    if (outPipe[1] >= 0) close(outPipe[1]);
    if (errPipe[1] >= 0) close(errPipe[1]);
    stdoutPipe_ = outPipe[0];
    stderrPipe_ = errPipe[0];
    // ReadAvailable depends on this. For the pipes only the read ends change, so the program still
    // writes to ordinary blocking ones.
    SetNonBlocking(master_);
    if (stdoutPipe_ >= 0) SetNonBlocking(stdoutPipe_);
    if (stderrPipe_ >= 0) SetNonBlocking(stderrPipe_);
    return testing::AssertionSuccess();
}

void PtyTerminal::Feed(const char* bytes, size_t count) {
    // The raw bytes are kept beside the emulated screen, because the screen alone does not tell
    // which sequences produced it.
    output_.append(bytes, count);
    vterm_input_write(vterm_, bytes, count);
    vterm_screen_flush_damage(screen_);
    FlushReplies();  // answers to the program's queries (cursor position, device attributes)
}

void PtyTerminal::FlushReplies() {
    if (master_ >= 0 && !replies_.empty()) WriteAll(master_, replies_);
    // Cleared even when the master is closed, so keys sent after a hang-up vanish instead of
    // piling up.
    replies_.clear();
}

void PtyTerminal::ReadPipes() {
    // At the end of a pipe the descriptor becomes -1, which takes it out of the poll lists in Pump
    // and Finish. Text read in that last call has already been added.
    if (stdoutPipe_ >= 0 && !ReadAvailable(stdoutPipe_, stdout_)) {
        close(stdoutPipe_);
        stdoutPipe_ = -1;
    }
    if (stderrPipe_ >= 0 && !ReadAvailable(stderrPipe_, stderr_)) {
        close(stderrPipe_);
        stderrPipe_ = -1;
    }
}

bool PtyTerminal::Pump(int waitMs) {
    // Growth is measured over all three buffers, so whatever Finish reads when the program ends
    // within this call counts too.
    size_t before = output_.size() + stdout_.size() + stderr_.size();
    std::vector<pollfd> fds;
    for (int fd : {master_, stdoutPipe_, stderrPipe_}) {
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
    }
    if (!fds.empty()) {
        // The result is not needed: the reads below do not block and simply find nothing after a
        // timeout.
        poll(fds.data(), fds.size(), waitMs);
    } else if (waitMs > 0) {
        // With nothing left to poll, as after HangUp without pipes, a short sleep keeps waiting
        // callers from spinning and still lets Reap notice the end soon.
        poll(nullptr, 0, waitMs < 20 ? waitMs : 20);
    }
    if (master_ >= 0) {
        std::string chunk;
        ReadAvailable(master_, chunk);  // EIO cannot come while slave_ is held open
        if (!chunk.empty()) Feed(chunk.data(), chunk.size());
    }
    ReadPipes();
    // Reaping comes after the reads; when the program has ended, Finish collects what was written
    // in between.
    Reap();
    return output_.size() + stdout_.size() + stderr_.size() != before;
}

void PtyTerminal::Reap() {
    // A child can be waited for only once, so nothing happens before the start or after the end.
    if (ended_ || pid_ <= 0) return;
    int status = 0;
    // With WNOHANG the call returns 0 while the program still runs.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return;
    ended_ = true;
    status_ = status;
    Finish();
}

// The program has ended: keep its last line settings, then read what it wrote to the end. With
// our own slave side closed the master reports EIO only once every byte has been read.
void PtyTerminal::Finish() {
    if (slave_ >= 0) {
        // The settings have to be read before the close, since the slave side is the one they are
        // taken from.
        endTermiosKnown_ = tcgetattr(slave_, &endTermios_) == 0;
        close(slave_);
        slave_ = -1;
    }
    // The program's own children may still hold the terminal or a pipe open after it has ended;
    // the deadline bounds the wait for them.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PtyDefaultTimeoutMs);
    while ((master_ >= 0 || stdoutPipe_ >= 0 || stderrPipe_ >= 0) && Clock::now() < deadline) {
        std::vector<pollfd> fds;
        for (int fd : {master_, stdoutPipe_, stderrPipe_}) {
            if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
        }
        poll(fds.data(), fds.size(), 100);
        if (master_ >= 0) {
            std::string chunk;
            bool open = ReadAvailable(master_, chunk);
            // One call can bring the last bytes and report the end as well, so the chunk is fed
            // before the master is closed.
            if (!chunk.empty()) Feed(chunk.data(), chunk.size());
            if (!open) {
                close(master_);
                master_ = -1;
            }
        }
        ReadPipes();
    }
}

testing::AssertionResult PtyTerminal::Failure(const std::string& what) const {
    return testing::AssertionFailure() << what << "\n" << Dump();
}

testing::AssertionResult PtyTerminal::WaitUntil(const std::function<bool()>& condition,
                                                const std::string& description, int timeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is tested before the end and the deadline. Text in the program's last
        // output therefore still counts, and a timeout of 0 still gets one look.
        if (condition()) return testing::AssertionSuccess();
        if (ended_) return Failure("the program ended before the screen showed " + description);
        if (Clock::now() >= deadline) {
            return Failure("after " + std::to_string(timeoutMs) + " ms the screen still did not show " + description);
        }
        int left = MillisecondsLeft(deadline);
        // Slices of at most 50 ms, because a condition such as ReadingInput can become true
        // without any output to wake the poll. With 30 ms left it waits 30.
        Pump(left < 50 ? left : 50);
    }
}

testing::AssertionResult PtyTerminal::WaitForText(const std::string& text, int timeoutMs) {
    return WaitUntil(
        [&] {
            // Each row is searched by itself, so text that wraps onto the next row is not found.
            // Rows() is asked anew each time, as the size may change.
            for (int row = 1; row <= Rows(); ++row) {
                if (RowText(row).find(text) != std::string::npos) return true;
            }
            return false;
        },
        "\"" + text + "\"", timeoutMs);
}

testing::AssertionResult PtyTerminal::WaitForTextAt(int column, int row, const std::string& text, int timeoutMs) {
    // TextAt counts cells and not bytes: é is two bytes but one cell.
    int count = int(DecodeUtf8(text).size());
    return WaitUntil([&] { return TextAt(column, row, count) == text; },
                     "\"" + text + "\" at column " + std::to_string(column) + ", row " + std::to_string(row),
                     timeoutMs);
}

testing::AssertionResult PtyTerminal::WaitForRow(int row, const std::string& text, int timeoutMs) {
    return WaitUntil(
        [&] {
            // RowText keeps blanks to the full width. They are dropped from the screen's side
            // only, so a text that ends in a blank never matches; an empty text waits for a blank
            // row.
            std::string shown = RowText(row);
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
            return shown == text;
        },
        "row " + std::to_string(row) + " as \"" + text + "\"", timeoutMs);
}

// Blocked, and in one of the calls that wait for input, as /proc tells.
bool PtyTerminal::ReadingInput() const {
    if (pid_ <= 0 || ended_) return false;
    std::string proc = "/proc/" + std::to_string(pid_);
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');  // the name in parentheses may hold blanks
    // The state letter stands two places after the parenthesis: in "42 (my prog) S" the ')' is at
    // 11 and the S at 13. S means an interruptible sleep.
    if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S') return false;
    std::ifstream syscallFile(proc + "/syscall");
    long number = -1;
    // The file starts with the number of the call the process is blocked in. For a running process
    // it holds a word instead, and the extraction fails.
    if (!(syscallFile >> number)) return false;
    static const std::vector<long> inputWaits = {
        SYS_read, SYS_pselect6, SYS_ppoll,
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
    };
    // A program in a timed sleep is in state S as well; the call number tells the two apart.
    return std::find(inputWaits.begin(), inputWaits.end(), number) != inputWaits.end();
}

testing::AssertionResult PtyTerminal::WaitUntilReadingInput(int timeoutMs) {
    return WaitUntil([&] { return ReadingInput(); }, "the program waiting for input", timeoutMs);
}

testing::AssertionResult PtyTerminal::WaitForExit(int timeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Once ended_ is set, Finish has already run, so the output and the status are there when this
    // returns.
    while (!ended_) {
        if (pid_ <= 0) return testing::AssertionFailure() << "no program was started";
        if (Clock::now() >= deadline) {
            return Failure("the program still ran after " + std::to_string(timeoutMs) + " ms");
        }
        // Short slices: the end shows only in waitpid, not on the terminal.
        int left = MillisecondsLeft(deadline);
        Pump(left < 10 ? left : 10);
    }
    return testing::AssertionSuccess();
}

void PtyTerminal::SendKey(PtyKey key) {
    static const std::map<PtyKey, VTermKey> keys = {
        {PtyKey::Up, VTERM_KEY_UP},           {PtyKey::Down, VTERM_KEY_DOWN},
        {PtyKey::Left, VTERM_KEY_LEFT},       {PtyKey::Right, VTERM_KEY_RIGHT},
        {PtyKey::Home, VTERM_KEY_HOME},       {PtyKey::End, VTERM_KEY_END},
        {PtyKey::PageUp, VTERM_KEY_PAGEUP},   {PtyKey::PageDown, VTERM_KEY_PAGEDOWN},
        {PtyKey::Insert, VTERM_KEY_INS},      {PtyKey::Delete, VTERM_KEY_DEL},
        {PtyKey::Enter, VTERM_KEY_ENTER},     {PtyKey::Backspace, VTERM_KEY_BACKSPACE},
        {PtyKey::Escape, VTERM_KEY_ESCAPE},   {PtyKey::Tab, VTERM_KEY_TAB},
    };
    VTermKey code;
    // Relies on F1 to F12 standing last and in sequence in PtyKey. F1 is 14 and F5 is 18, so F5
    // gives 1 + 18 - 14 = 5.
    if (key >= PtyKey::F1) {
        code = VTermKey(VTERM_KEY_FUNCTION(1 + int(key) - int(PtyKey::F1)));
    } else {
        // at() throws for a key without an entry, so a new key needs a line in the table and a
        // place before F1.
        code = keys.at(key);
    }
    // libvterm picks the bytes by the current mode: Up is ESC [ A normally and ESC O A when the
    // program has asked for application cursor keys.
    vterm_keyboard_key(vterm_, code, VTERM_MOD_NONE);
    FlushReplies();
}

void PtyTerminal::SendText(const std::string& utf8) {
    for (char32_t c : DecodeUtf8(utf8)) {
        vterm_keyboard_unichar(vterm_, c, VTERM_MOD_NONE);
        // Flushed for each character, so that each goes out in a write of its own.
        FlushReplies();
    }
}

// Keeps the low five bits, so upper and lower case give the same: 'c' is 63 hex, 'C' is 43 hex,
// and both become 3.
void PtyTerminal::SendCtrl(char letter) { SendBytes(std::string(1, char(letter & 0x1F))); }

void PtyTerminal::SendBytes(const std::string& bytes) {
    // Bypasses libvterm, so the bytes arrive as given, whatever modes are set.
    if (master_ >= 0) WriteAll(master_, bytes);
}

void PtyTerminal::Resize(int rows, int columns) {
    // The emulator changes first, so that what the program draws in answer to SIGWINCH meets a
    // screen of the new size.
    vterm_set_size(vterm_, rows, columns);
    vterm_screen_flush_damage(screen_);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtyTerminal::Signal(int signalNumber) {
    // As in the destructor, a process id that has been reaped must not be signalled.
    if (pid_ > 0 && !ended_) kill(pid_, signalNumber);
}

void PtyTerminal::HangUp() {
    if (master_ >= 0) close(master_);
    // Marks the master closed: Pump stops reading it and later keys are dropped.
    master_ = -1;
}

bool PtyTerminal::Ended() const { return ended_; }

// The status holds an exit code only after a normal exit. The 126 and 127 of a child that failed
// before or in execve come out here as well.
int PtyTerminal::ExitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int PtyTerminal::TermSignal() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

const std::string& PtyTerminal::Output() const { return output_; }
size_t PtyTerminal::OutputSize() const { return output_.size(); }
const std::string& PtyTerminal::StandardOutput() const { return stdout_; }
const std::string& PtyTerminal::StandardError() const { return stderr_; }
