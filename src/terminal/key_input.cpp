// console.h's KeyPending, CheckBreak and ReadKey on a terminal. Typed bytes wait with their arrival times
// (see key_input.h); decoded, they become the PC's key bytes in a second queue, so that an
// extended key's scan code waits behind its 0. Ctrl-C taken as a key is Ctrl-Break. While the
// terminal is too small no key is delivered and keys typed are dropped.
#include "terminal/key_input.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "terminal/key_map.h"
#include "terminal/key_stream.h"
#include "terminal/screen_presenter.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminal_wait.h"

namespace {

constexpr int TypedRoom = 256;
constexpr int KeyQueueRoom = 32;
constexpr uint8_t BreakKey = 3;  // Ctrl-C, which raw mode hands over as a key
constexpr uint8_t EscapeByte = 27;
constexpr long long Millisecond = 1000000LL;

TypedByte TypedBytes[TypedRoom];  // filled by ReadTypedBytes, emptied by DecodeTypedBytes
int TypedFirst = 0;               // set by DecodeTypedBytes
int TypedCount = 0;               // set by ReadTypedBytes and DecodeTypedBytes
uint8_t KeyQueue[KeyQueueRoom];   // filled by DecodeTypedBytes, emptied by TakeKey
int KeyQueueFirst = 0;            // set by TakeKey
int KeyQueueCount = 0;            // set by QueueKeyBytes and TakeKey
bool ScanCodeNext = false;        // set by TakeKey: the byte after a 0 is a scan code, never a break
Utf8Input TypedCharacter = {};    // set and read by DecodeTypedBytes: a character still arriving
TypedStream Typed = {};           // set and read by DecodeTypedBytes: a sequence still arriving
// A read that filled the queue leaves the terminal's other bytes behind, which had come by
// then: the reads after it take that many as arrived then, so that a long string is not cut
// short by a pause that was only the program's.
int TypedLeftBehind = 0;          // set by ReadTypedBytes
long long LastReadNs = 0;         // set by ReadTypedBytes: when the bytes left behind had come
// The bytes of one key come together: a byte more than this after the one before it starts a
// key of its own, so a lone Esc is a key 25 ms after it came.
long long EscapeDelayNs = 25 * Millisecond;  // set by SetEscapeDelay, read by DecodeTypedBytes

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

// Turns the typed bytes into keys, as far as they can be told yet; wakeNs (-1: never) is when
// bytes still waiting will be.
void DecodeTypedBytes(long long& wakeNs) {
    wakeNs = -1;
    long long nowNs = MonotonicNs();
    while (TypedCount > 0 && KeyQueueCount + 2 <= KeyQueueRoom) {
        TypedByte head[TypedLookahead];
        int count = TypedCount < TypedLookahead ? TypedCount : TypedLookahead;
        for (int i = 0; i < count; ++i) head[i] = TypedAt(i);
        TypedStep step = NextTypedStep(Typed, head, count, TypedCount, TypedCharacter.missing > 0, nowNs,
                                       EscapeDelayNs);
        if (step.kind == TypedStepKind::Undecided) {
            wakeNs = step.wakeNs;
            return;
        }
        DropTyped(step.length);
        uint8_t bytes[2];
        if (step.kind != TypedStepKind::Plain) {
            ForgetUtf8Input(TypedCharacter);
            if (step.kind == TypedStepKind::Key) QueueKeyBytes(bytes, PcKeyBytes(true, uint32_t(step.key), bytes));
            if (step.kind == TypedStepKind::Escape) QueueKeyBytes(bytes, PcKeyBytes(false, EscapeByte, bytes));
            continue;
        }
        // Characters are put together from their UTF-8 bytes here, so that a byte that is not
        // UTF-8 (a Latin-1 terminal, or the C locale) costs only itself.
        char32_t character = 0;
        if (!TakeUtf8Byte(TypedCharacter, head[0].value, character)) continue;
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
    int stale = TypedLeftBehind < count ? TypedLeftBehind : int(count);
    for (ssize_t i = 0; i < count; ++i) {
        TypedBytes[(TypedFirst + TypedCount++) % TypedRoom] = TypedByte{bytes[i], i < stale ? LastReadNs : nowNs};
    }
    TypedLeftBehind -= stale;
    int waiting = 0;
    if (TypedLeftBehind == 0 && count == room && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) {
        TypedLeftBehind = waiting;
        LastReadNs = nowNs;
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
    // since neither UTF-8 nor a key's sequence holds one, and it cuts short any other sequence.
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
