#include "terminal/key_stream.h"

#include "terminal/key_sequences.h"

namespace {

constexpr uint8_t EscapeByte = 27;
constexpr int PatienceInDelays = 4;

TypedStep Step(TypedStepKind kind, int length) { return TypedStep{kind, length, 0, -1}; }

// An ESC inside a string: with "\" at once it is ST; with any other byte at once the string
// is cut short and the ESC begins what follows (false: read it afresh); with nothing at once it
// is taken, and only a "\" (an ST that came apart) may still follow it.
bool EscapeInString(TypedStream& stream, const TypedByte* head, int count, long long nowNs, long long escapeDelayNs,
                    TypedStep& step) {
    long long overdueNs = head[0].arrivedNs + escapeDelayNs;
    if (count == 1 && nowNs < overdueNs) {
        stream.inSequence = true;
        step = TypedStep{TypedStepKind::Undecided, 0, 0, overdueNs};
        return true;
    }
    if (count >= 2 && head[1].arrivedNs <= overdueNs) {
        if (head[1].value != '\\') return false;
        step = Step(TypedStepKind::Dropped, 2);
        return true;
    }
    stream.inSequence = true;
    stream.scan = AfterStringEscape();
    stream.lastNs = head[0].arrivedNs;
    step = Step(TypedStepKind::Dropped, 1);
    return true;
}

// The next byte of a sequence begun before: true when it is dropped with it, false when the
// sequence ended before it and it is read on its own.
bool ContinueSequence(TypedStream& stream, const TypedByte* head, int count, long long nowNs, long long escapeDelayNs,
                      TypedStep& step) {
    stream.inSequence = false;
    if (head[0].arrivedNs - stream.lastNs > PatienceInDelays * escapeDelayNs) return false;
    step = Step(TypedStepKind::Dropped, 1);
    switch (ScanSequenceByte(stream.scan, head[0].value)) {
        case ScanResult::Continues:
            stream.inSequence = true;
            stream.lastNs = head[0].arrivedNs;
            return true;
        case ScanResult::Ends:
            return true;
        case ScanResult::CutShort:
            return false;
        case ScanResult::EscapeInString:
            break;
    }
    return EscapeInString(stream, head, count, nowNs, escapeDelayNs, step);
}

void BeginDropping(TypedStream& stream, const TypedByte& introducer) {
    stream.inSequence = true;
    stream.scan = BeginSequence(introducer.value);
    stream.lastNs = introducer.arrivedNs;
}

// The bytes from an ESC: a known key when they come together, else the start of a sequence to
// drop, else a lone Esc.
TypedStep DecodeEscape(TypedStream& stream, const TypedByte* head, int count, int queued, long long nowNs,
                       long long escapeDelayNs) {
    unsigned char burst[TypedLookahead];
    int length = 1;
    burst[0] = EscapeByte;
    while (length < count && head[length].arrivedNs - head[length - 1].arrivedNs <= escapeDelayNs) {
        burst[length] = head[length].value;
        ++length;
    }
    KeySequenceMatch match = MatchKeySequence(burst, length);
    long long overdueNs = head[length - 1].arrivedNs + escapeDelayNs;
    if (match.longerCanCome && length == queued && nowNs < overdueNs) {
        return TypedStep{TypedStepKind::Undecided, 0, 0, overdueNs};
    }
    if (match.key != 0) return TypedStep{TypedStepKind::Key, match.length, match.key, -1};
    if (length >= 2 && IsSequenceIntroducer(burst[1])) {
        BeginDropping(stream, head[1]);
        return Step(TypedStepKind::Dropped, 2);
    }
    // Esc, and the bytes after it keys of their own (Alt and a letter gives Esc, then the letter).
    return Step(TypedStepKind::Escape, 1);
}

}  // namespace

TypedStep NextTypedStep(TypedStream& stream, const TypedByte* head, int count, int queued, bool characterArriving,
                        long long nowNs, long long escapeDelayNs) {
    TypedStep step{};
    if (stream.inSequence && ContinueSequence(stream, head, count, nowNs, escapeDelayNs, step)) return step;
    if (head[0].value == EscapeByte) return DecodeEscape(stream, head, count, queued, nowNs, escapeDelayNs);
    // A C1 introducer standing alone (a terminal sending 8-bit controls); inside a UTF-8
    // character the same byte is text.
    if (!characterArriving && IsC1Introducer(head[0].value)) {
        BeginDropping(stream, head[0]);
        return Step(TypedStepKind::Dropped, 1);
    }
    return Step(TypedStepKind::Plain, 1);
}
