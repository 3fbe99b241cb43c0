#pragma once
// Where a control sequence of ECMA-48 ends, told one byte at a time: CSI and SS3 (parameter
// bytes 30h-3Fh, intermediates 20h-2Fh, a final byte 40h-7Eh), xterm's X10 mouse report
// (CSI M and three bytes), and the strings OSC, DCS, APC, PM and SOS up to BEL or ST (ESC \,
// or the C1 control ST: 9Ch standing alone, or U+009C in UTF-8). Nothing of a sequence is kept
// but where it stands, so a string of any length costs no room.
#include <cstdint>

enum class SequenceKind : uint8_t {
    Control,
    SingleShift,
    MouseReport,
    String,
    StringEscape,  // a string's ESC taken on its own: only the "\" of ST may follow
};

struct SequenceScan {
    SequenceKind kind;
    bool parametersSeen;  // CSI: a parameter or intermediate byte came (so CSI M is no mouse report)
    int mouseBytesLeft;   // X10 mouse report: its bytes still to come
    int utf8Missing;      // string: continuation bytes of a UTF-8 character still to come
    bool c1Character;     // string: that character began with C2h, so it is U+0080-U+00BF
};

enum class ScanResult {
    Continues,       // the byte belongs to the sequence, which goes on
    Ends,            // the byte ends it
    CutShort,        // the byte cannot stand there: the sequence ended before it
    EscapeInString,  // an ESC in a string: ST when a "\" follows at once, else the string is cut short by it
};

// True for the byte after ESC that begins a sequence: "[" CSI, "O" SS3, "]" OSC, "P" DCS,
// "X" SOS, "^" PM, "_" APC.
bool IsSequenceIntroducer(uint8_t byteAfterEscape);

// The same introducers as single C1 bytes (9Bh CSI, 8Fh SS3, 9Dh OSC, 90h, 98h, 9Eh, 9Fh).
bool IsC1Introducer(uint8_t byte);

// The scan of a sequence just begun by ESC and the introducer, or by its C1 byte.
SequenceScan BeginSequence(uint8_t introducer);

// The scan after a string's ESC that was taken on its own.
SequenceScan AfterStringEscape();

// Takes the next byte of the sequence. After Ends or CutShort the scan is over; after
// EscapeInString it has not taken the ESC.
ScanResult ScanSequenceByte(SequenceScan& scan, uint8_t byte);
