// The real key input: bytes typed into a pseudo-terminal that the console (raw mode, the
// escape-sequence and UTF-8 decoders, the key queue) reads as the program does, through
// KeyPending and ReadKey. Ctrl-C (03h) itself is left out, as it ends the program by design; any other input
// that ended it (a character taken for Ctrl-C) fails. Checked besides: after a 0 comes one of
// the PC's scan codes, and no more control codes arrive than control bytes were typed (a
// character beyond ASCII never gives one). Byte 0 chooses the input: the bytes as they are, or a
// stream the generator builds of whole pieces (plain characters, known keys, Esc, control
// sequences that are no key, the last perhaps cut short by the end), which must give exactly
// the PC's key bytes of what was typed as plain characters, known keys and Esc.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/console.h"
#include "terminal/control_sequences.h"
#include "terminal/key_input.h"
#include "terminal/key_map.h"
#include "terminal/terminal_wait.h"
#include "typed_stream_generator.h"

namespace {

constexpr size_t MostBytes = 1024;  // well inside the terminal's input buffer in raw mode
constexpr uint8_t BreakKey = 3;
constexpr uint8_t ScanCodes[] = {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53, 0x0F,
                                 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44};

int Master = -1;  // set by LLVMFuzzerInitialize: our side of the terminal

// Reads away what the console wrote, so that its writes never wait for room.
void DrainOutput() {
    char buffer[65536];
    while (read(Master, buffer, sizeof buffer) > 0) {
    }
}

int BytesWaiting() {
    int count = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &count) == 0 ? count : 0;
}

bool IsScanCode(uint8_t code) {
    for (uint8_t scan : ScanCodes)
        if (scan == code) return true;
    return false;
}

constexpr int EscapeDelayMs = 1;
// Longer than a sequence cut short waits for its next byte (four times the escape delay).
constexpr long long PastPatienceNs = 6000000;

// The whole time, though libFuzzer's timer (SIGALRM) cuts a sleep short.
void SleepPastPatience() {
    long long deadlineNs = MonotonicNs() + PastPatienceNs;
    for (long long left = PastPatienceNs; left > 0; left = deadlineNs - MonotonicNs()) usleep(useconds_t(left / 1000 + 1));
}

bool MayBeginSequence(const std::string& typed) {
    for (char byte : typed)
        if (byte == '\033' || IsC1Introducer(uint8_t(byte))) return true;
    return false;
}

// The PC's key bytes of what the generator typed.
std::string ExpectedKeyBytes(const GeneratedStream& stream) {
    std::string expected;
    for (const ExpectedKey& key : stream.keys) {
        uint8_t bytes[2];
        int count = PcKeyBytes(key.kind == ExpectedKey::FunctionKey, key.value, bytes);
        expected.append(reinterpret_cast<const char*>(bytes), size_t(count));
    }
    return expected;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char byte[4];
    for (char c : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", unsigned(uint8_t(c)));
        text += byte;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("fuzz: openpty");
        std::abort();
    }
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // The console guards every signal that ends a program; libFuzzer and the sanitizers need
    // theirs (the timeout's SIGALRM, the crash reports), and install them only where none is.
    static struct sigaction before[NSIG];
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, nullptr, &before[signalNumber]);
    StartConsole();
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (signalNumber != SIGKILL && signalNumber != SIGSTOP) sigaction(signalNumber, &before[signalNumber], nullptr);
    }
    // Every input is typed whole before it is read: a lone Esc at its end need not wait 25 ms.
    SetEscapeDelay(EscapeDelayMs);
    DrainOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool generated = size > 0 && (data[0] & 1) != 0;
    GeneratedStream stream;
    std::string typed;
    if (generated) {
        stream = GenerateTypedStream(data + 1, size - 1, MostBytes - 1, false, 0);
        // A byte that is never UTF-8 first: a character the input before left half typed is
        // dropped, and the stream's first byte is not taken to continue it.
        typed = "\xff";
        for (const TypedByte& byte : stream.bytes) typed += char(byte.value);
    } else {
        typed.assign(reinterpret_cast<const char*>(data), size < MostBytes ? size : MostBytes);
    }
    int controlBytes = 0;
    for (char& byte : typed) {
        if (uint8_t(byte) == BreakKey) byte = 'c';
        if (uint8_t(byte) < 32 || uint8_t(byte) == 127) ++controlBytes;
    }
    size_t written = 0;
    while (written < typed.size()) {
        ssize_t n = write(Master, typed.data() + written, typed.size() - written);
        if (n <= 0) FuzzCheckFailed("cannot type into the terminal");
        written += size_t(n);
    }
    // The terminal hands the bytes on a moment later; wait until they are there (or 1 s, on a
    // loaded machine). The exact keys are owed only when they all came at once: bytes handed on
    // later than the escape delay are keys of their own by design.
    for (int wait = 0; wait < 20000 && BytesWaiting() < int(typed.size()); ++wait) usleep(50);
    bool cameAtOnce = BytesWaiting() >= int(typed.size());

    int controlKeys = 0;
    bool scanCodeNext = false;
    std::string keys;
    for (int rounds = 0; rounds < 4; ++rounds) {
        while (KeyPending()) {
            uint8_t key = ReadKey();
            keys += char(key);
            if (scanCodeNext) {
                if (!IsScanCode(key)) FuzzCheckFailed("a 0 followed by something that is no scan code");
                scanCodeNext = false;
            } else if (key == 0) {
                scanCodeNext = true;
            } else if (key < 32 || key == 127) {
                ++controlKeys;
            }
            DrainOutput();
        }
        DrainOutput();
        if (BytesWaiting() == 0) break;
        usleep(100);
    }
    if (scanCodeNext) FuzzCheckFailed("a 0 without its scan code");
    if (controlKeys > controlBytes) FuzzCheckFailed("more control codes came than control bytes were typed", typed);
    static std::string before;  // the input before, which may have left the decoder in a sequence
    if (generated && cameAtOnce && keys != ExpectedKeyBytes(stream)) {
        FuzzCheckFailed("the keys are not those typed", "after " + before + "\ntyped " + Hex(typed) + "\nwant  " +
                                                            Hex(ExpectedKeyBytes(stream)) + "\ngot   " + Hex(keys));
    }
    before = Hex(typed);
    // A sequence cut short by the end would take the next input's first bytes: they come later.
    if (generated ? stream.endsInsideSequence : MayBeginSequence(typed)) SleepPastPatience();
    return 0;
}
