#include "terminal/control_sequences.h"

namespace {

constexpr uint8_t Bell = 7;
constexpr uint8_t EscapeByte = 27;
constexpr uint8_t C1StringTerminator = 0x9C;
constexpr int MouseReportBytes = 3;  // button, column and row, each 32 and more

bool IsParameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The format effectors BS, HT, LF, VT, FF and CR may stand in a command string.
bool IsFormatEffector(uint8_t byte) { return byte >= 0x08 && byte <= 0x0D; }

// A C1 control is ESC and the byte 40h below it.
constexpr uint8_t C1Offset = 0x40;

ScanResult ScanControl(SequenceScan& scan, uint8_t byte) {
    if (IsParameter(byte) || IsIntermediate(byte)) {
        scan.parametersSeen = true;
        return ScanResult::Continues;
    }
    if (!IsFinal(byte)) return ScanResult::CutShort;
    if (scan.kind == SequenceKind::Control && !scan.parametersSeen && byte == 'M') {
        scan.kind = SequenceKind::MouseReport;
        scan.mouseBytesLeft = MouseReportBytes;
        return ScanResult::Continues;
    }
    return ScanResult::Ends;
}

ScanResult ScanMouseReport(SequenceScan& scan, uint8_t byte) {
    // Its bytes are 32 and up: a control code there is a key typed after a report cut short.
    if (byte < 0x20) return ScanResult::CutShort;
    return --scan.mouseBytesLeft == 0 ? ScanResult::Ends : ScanResult::Continues;
}

// The text of a string may be UTF-8: 9Ch inside a character is part of it, never ST.
ScanResult ScanString(SequenceScan& scan, uint8_t byte) {
    if (scan.utf8Missing > 0 && IsContinuation(byte)) {
        --scan.utf8Missing;
        if (scan.utf8Missing == 0 && scan.c1Character && byte == C1StringTerminator) return ScanResult::Ends;
        return ScanResult::Continues;
    }
    scan.utf8Missing = 0;
    if (byte == Bell || byte == C1StringTerminator) return ScanResult::Ends;
    if (byte == EscapeByte) return ScanResult::EscapeInString;
    // Any other control code (Ctrl-C among them) is a key typed after a string cut short.
    if (byte < 0x20 && !IsFormatEffector(byte)) return ScanResult::CutShort;
    scan.c1Character = byte == 0xC2;
    if (byte >= 0xC2 && byte <= 0xDF) scan.utf8Missing = 1;
    if (byte >= 0xE0 && byte <= 0xEF) scan.utf8Missing = 2;
    if (byte >= 0xF0 && byte <= 0xF4) scan.utf8Missing = 3;
    return ScanResult::Continues;
}

}  // namespace

bool IsSequenceIntroducer(uint8_t byteAfterEscape) {
    switch (byteAfterEscape) {
        case '[':
        case 'O':
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            return true;
        default:
            return false;
    }
}

bool IsC1Introducer(uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F && IsSequenceIntroducer(uint8_t(byte - C1Offset));
}

SequenceScan BeginSequence(uint8_t introducer) {
    if (introducer >= 0x80) introducer = uint8_t(introducer - C1Offset);
    SequenceScan scan = {SequenceKind::String, false, 0, 0, false};
    if (introducer == '[') scan.kind = SequenceKind::Control;
    if (introducer == 'O') scan.kind = SequenceKind::SingleShift;
    return scan;
}

SequenceScan AfterStringEscape() { return SequenceScan{SequenceKind::StringEscape, false, 0, 0, false}; }

ScanResult ScanSequenceByte(SequenceScan& scan, uint8_t byte) {
    switch (scan.kind) {
        case SequenceKind::Control:
        case SequenceKind::SingleShift:
            return ScanControl(scan, byte);
        case SequenceKind::MouseReport:
            return ScanMouseReport(scan, byte);
        case SequenceKind::StringEscape:
            return byte == '\\' ? ScanResult::Ends : ScanResult::CutShort;
        case SequenceKind::String:
            break;
    }
    return ScanString(scan, byte);
}
