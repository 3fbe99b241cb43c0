// console.h's KeyPending, CheckBreak and ReadKey on a terminal. Typed bytes wait with their arrival times
// (see key_input.h); decoded, they become the PC's key bytes in a second queue, so that an
// extended key's scan code waits behind its 0. Ctrl-C taken as a key is Ctrl-Break. While the
// terminal is too small no key is delivered and keys typed are dropped.
#include "terminal/key_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "terminal/key_map.h"
#include "terminal/key_sequences.h"
#include "terminal/screen_presenter.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminal_wait.h"

namespace {

constexpr int TypedRoom = 256;
constexpr int KeyQueueRoom = 32;
constexpr uint8_t BreakKey = 3;  // Ctrl-C, which raw mode hands over as a key
constexpr uint8_t EscapeByte = 27;
constexpr long long Millisecond = 1000000LL;

struct TypedByte {
    uint8_t value;
    long long arrivedNs;  // on the monotonic clock
};

TypedByte TypedBytes[TypedRoom];  // filled by ReadTypedBytes, emptied by DecodeTypedBytes
int TypedFirst = 0;               // set by DecodeTypedBytes
int TypedCount = 0;               // set by ReadTypedBytes and DecodeTypedBytes
uint8_t KeyQueue[KeyQueueRoom];   // filled by DecodeTypedBytes, emptied by TakeKey
int KeyQueueFirst = 0;            // set by TakeKey
int KeyQueueCount = 0;            // set by QueueKeyBytes and TakeKey
bool ScanCodeNext = false;        // set by TakeKey: the byte after a 0 is a scan code, never a break
Utf8Input TypedCharacter = {};    // set and read by DecodeTypedBytes: a character still arriving
// The bytes of one key come together: a byte more than this after the one before it starts a
// key of its own, so a lone Esc is a key 25 ms after it came.
long long EscapeDelayNs = 25 * Millisecond;  // set by SetEscapeDelay, read by DecodeEscape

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

const TypedByte& TypedAt(int index) { return TypedBytes[(TypedFirst + index) % TypedRoom]; }

void DropTyped(int count) {
    TypedFirst = (TypedFirst + count) % TypedRoom;
    TypedCount -= count;
}

void QueueKeyBytes(const uint8_t* bytes, int count) {
    if (count == 0) return;
    if (TerminalTooSmall()) {
        if (count == 1 && bytes[0] == BreakKey) BreakProgram();
        return;  // typed at the size notice: dropped
    }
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

// Decodes the sequence at the head of the queue, which starts with ESC. Returns false when the
// bytes so far may still become a longer key and its next byte is not yet overdue; then
// wakeNs is when it will be.
bool DecodeEscape(long long nowNs, long long& wakeNs) {
    unsigned char burst[16];
    int count = 1;
    burst[0] = EscapeByte;
    while (count < TypedCount && count < int(sizeof burst) &&
           TypedAt(count).arrivedNs - TypedAt(count - 1).arrivedNs <= EscapeDelayNs) {
        burst[count] = TypedAt(count).value;
        ++count;
    }
    KeySequenceMatch match = MatchKeySequence(burst, count);
    long long overdueNs = TypedAt(count - 1).arrivedNs + EscapeDelayNs;
    if (match.longerCanCome && count == TypedCount && nowNs < overdueNs) {
        wakeNs = overdueNs;
        return false;
    }
    uint8_t bytes[2];
    if (match.key != 0) {
        ForgetUtf8Input(TypedCharacter);
        DropTyped(match.length);
        QueueKeyBytes(bytes, PcKeyBytes(true, uint32_t(match.key), bytes));
    } else {
        // A lone Esc, or one before bytes that are no key's: Esc, and the bytes keys of their own.
        DropTyped(1);
        QueueKeyBytes(bytes, PcKeyBytes(false, EscapeByte, bytes));
    }
    return true;
}

// Turns the typed bytes into keys, as far as they can be told yet; wakeNs (-1: never) is when
// bytes still waiting will be.
void DecodeTypedBytes(long long& wakeNs) {
    wakeNs = -1;
    long long nowNs = MonotonicNs();
    while (TypedCount > 0 && KeyQueueCount + 2 <= KeyQueueRoom) {
        uint8_t value = TypedAt(0).value;
        if (value == EscapeByte) {
            if (!DecodeEscape(nowNs, wakeNs)) return;
            continue;
        }
        DropTyped(1);
        // Characters are put together from their UTF-8 bytes here, so that a byte that is not
        // UTF-8 (a Latin-1 terminal, or the C locale) costs only itself.
        char32_t character = 0;
        if (!TakeUtf8Byte(TypedCharacter, value, character)) continue;
        uint8_t bytes[2];
        QueueKeyBytes(bytes, PcKeyBytes(false, uint32_t(character), bytes));
    }
}

}  // namespace

bool TypedRoomLeft() { return TypedCount < TypedRoom; }

void SetEscapeDelay(int milliseconds) { EscapeDelayNs = milliseconds * Millisecond; }

void ReadTypedBytes() {
    uint8_t bytes[TypedRoom];
    int room = TypedRoom - TypedCount;
    if (room == 0) return;
    ssize_t count = read(STDIN_FILENO, bytes, size_t(room));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) HangUp();  // reading on after the end of input would spin
    long long nowNs = MonotonicNs();
    for (ssize_t i = 0; i < count; ++i) {
        TypedBytes[(TypedFirst + TypedCount++) % TypedRoom] = TypedByte{bytes[i], nowNs};
    }
}

bool KeyPending() {
    PresentScreen();
    long long wakeNs = -1;
    DecodeTypedBytes(wakeNs);
    // Bytes that give no key (a character code page 437 lacks) leave room to look further.
    while (KeyQueueCount == 0 && TypedRoomLeft() && WaitForTerminal(0, true) == InputArrived) {
        ReadTypedBytes();
        DecodeTypedBytes(wakeNs);
    }
    // An Esc that may still begin a longer key is a key waiting all the same: its bytes are
    // waited for (25 ms at most), and then it is told which key it is.
    while (KeyQueueCount == 0 && wakeNs >= 0) {
        if (WaitForTerminal(wakeNs, TypedRoomLeft()) == InputArrived) ReadTypedBytes();
        PresentScreen();
        DecodeTypedBytes(wakeNs);
    }
    return KeyQueueCount > 0 && !TerminalTooSmall();
}

void CheckBreak() {
    KeyPending();
    bool scanCode = ScanCodeNext;
    for (int i = 0; i < KeyQueueCount; ++i) {
        uint8_t key = KeyQueue[(KeyQueueFirst + i) % KeyQueueRoom];
        if (key == BreakKey && !scanCode) BreakProgram();
        scanCode = !scanCode && key == 0;
    }
    // Behind a full key queue the bytes still wait undecoded; a 3 among them can only be Ctrl-C,
    // since neither UTF-8 nor a key's sequence holds one.
    for (int i = 0; i < TypedCount; ++i) {
        if (TypedAt(i).value == BreakKey) BreakProgram();
    }
}

uint8_t ReadKey() {
    for (;;) {
        PresentScreen();
        long long wakeNs = -1;
        DecodeTypedBytes(wakeNs);
        if (KeyQueueCount > 0 && !TerminalTooSmall()) return TakeKey();
        if (WaitForTerminal(wakeNs, TypedRoomLeft()) == InputArrived) ReadTypedBytes();
    }
}
