// console.h's KeyPending and ReadKey on a terminal. Keys are decoded into the PC's bytes and
// queued, so that an extended key's scan code waits behind its 0. Ctrl-C taken as a key is
// Ctrl-Break. While the terminal is too small no key is delivered and keys typed are dropped.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "shell/console.h"
#include "shell/terminal/key_map.h"
#include "shell/terminal/ncurses_wide.h"
#include "shell/terminal/screen_presenter.h"
#include "shell/terminal/terminal_restore.h"

namespace {

constexpr int KeyQueueRoom = 32;
constexpr uint8_t BreakKey = 3;  // Ctrl-C, which raw mode hands over as a key
constexpr int ResizeCheckMs = 200;

uint8_t KeyQueue[KeyQueueRoom];  // filled by FetchTerminalKey, emptied by TakeKey
int KeyQueueFirst = 0;           // set by TakeKey, read by TakeKey and QueueKeyBytes
int KeyQueueCount = 0;           // set by QueueKeyBytes and TakeKey
bool ScanCodeNext = false;       // set by TakeKey: the byte after a 0 is a scan code, never a break
Utf8Input TypedCharacter = {};   // set and read by FetchTerminalKey: a character still arriving

enum FetchResult { FetchedNothing, FetchedKey, FetchedOther };

[[noreturn]] void BreakProgram() {
    RestoreTerminal();
    std::fputs("^C", stdout);
    std::fflush(stdout);
    std::exit(255);
}

// The terminal is gone (its input ended): nobody is left to answer, so the program ends.
[[noreturn]] void HangUp() {
    RestoreTerminal();
    std::exit(1);
}

void QueueKeyBytes(const uint8_t* bytes, int count) {
    if (KeyQueueCount + count > KeyQueueRoom) return;  // a full buffer drops the key, as the BIOS did
    for (int i = 0; i < count; ++i) KeyQueue[(KeyQueueFirst + KeyQueueCount++) % KeyQueueRoom] = bytes[i];
}

uint8_t TakeKey() {
    uint8_t key = KeyQueue[KeyQueueFirst];
    KeyQueueFirst = (KeyQueueFirst + 1) % KeyQueueRoom;
    --KeyQueueCount;
    if (key == BreakKey && !ScanCodeNext) BreakProgram();
    ScanCodeNext = !ScanCodeNext && key == 0;
    return key;
}

// Reads one key from the terminal, waiting for it or not, and queues its bytes.
FetchResult FetchTerminalKey(bool wait) {
    nodelay(stdscr, wait ? FALSE : TRUE);
    errno = 0;
    // Bytes one at a time, put together here: get_wch, which does that itself, takes every key
    // after a byte that is not UTF-8 (a Latin-1 terminal, or any byte above 127 in the C
    // locale) into the same character, until its buffer is full and the read fails.
    int value = wgetch(stdscr);
    if (value == ERR) {
        if (!wait) return FetchedNothing;
        if (errno == EINTR) return FetchedOther;
        HangUp();  // a blocking read that fails is the end of input; reading on would spin
    }
    if (value == KEY_RESIZE) {
        RepaintWholeScreen();
        return FetchedOther;
    }
    uint8_t bytes[2];
    int count = 0;
    if (value >= KEY_MIN) {
        ForgetUtf8Input(TypedCharacter);
        count = PcKeyBytes(true, uint32_t(value), bytes);
    } else {
        char32_t character = 0;
        if (!TakeUtf8Byte(TypedCharacter, uint8_t(value), character)) return FetchedOther;
        count = PcKeyBytes(false, uint32_t(character), bytes);
    }
    if (count == 0) return FetchedOther;
    if (TerminalTooSmall()) {
        if (count == 1 && bytes[0] == BreakKey) BreakProgram();
        return FetchedOther;  // typed at the size notice: dropped
    }
    QueueKeyBytes(bytes, count);
    return FetchedKey;
}

// Waits at most the time for the terminal to have input (or to be gone). A resize that arrives
// just before a blocking read begins would otherwise wait unseen for the next key; ncurses
// reports it at the next read, so the wait is kept short and the read is tried again.
bool InputArrives(int milliseconds) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, milliseconds) > 0;
}

}  // namespace

bool KeyPending() {
    PresentScreen();
    while (KeyQueueCount == 0) {
        FetchResult result = FetchTerminalKey(false);
        if (result == FetchedNothing) return false;
        if (result == FetchedOther) PresentScreen();
    }
    return true;
}

uint8_t ReadKey() {
    for (;;) {
        PresentScreen();
        if (KeyQueueCount > 0 && !TerminalTooSmall()) return TakeKey();
        if (FetchTerminalKey(false) != FetchedNothing) continue;  // also what ncurses holds already
        if (InputArrives(ResizeCheckMs)) FetchTerminalKey(true);
    }
}
