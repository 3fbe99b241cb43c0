/*
 * Replays timed bytes through NextTypedStep and writes down what it decides as text.
 * RunTypedStream moves a simulated clock from one arrival or wake-up to the next, and
 * DecodeArrived then takes steps from the head of the queue until it is empty or undecided. Both
 * work on one RunState, which carries the decoder's state, a half-read UTF-8 character and the
 * result between calls. The first fault stops the run and is returned along with the keys found so
 * far.
 */
#include "typed_stream_run.h"

#include <cstdio>

#include "text/utf8.h"

namespace {

// An hour, far beyond the pauses the decoder waits for, so at the end nothing may still be
// undecided.
constexpr long long LongAfterNs = 3600LL * 1000000000LL;

// Bytes from first up to arrived are the queue. The bytes are held by reference, so the caller's
// vector must outlive the state.
struct RunState {
    const std::vector<TypedByte>& bytes;
    size_t first = 0;     // the head of the queue
    size_t arrived = 0;   // the bytes handed over so far
    long long wakeNs = -1;  // when the head, undecided, is overdue
    TypedStream stream = {};
    Utf8Input character = {};
    TypedStreamRun run;
};

// Takes steps until the queue is empty or the head cannot be told yet.
void DecodeArrived(RunState& state, long long nowNs, long long escapeDelayNs) {
    state.wakeNs = -1;
    while (state.first < state.arrived && state.run.fault.empty()) {
        TypedByte head[TypedLookahead];
        int queued = int(state.arrived - state.first);
        int count = queued < TypedLookahead ? queued : TypedLookahead;
        for (int i = 0; i < count; ++i) head[i] = state.bytes[state.first + size_t(i)];
        TypedStep step = NextTypedStep(state.stream, head, count, queued, state.character.missing > 0, nowNs,
                                       escapeDelayNs);
        if (step.kind == TypedStepKind::Undecided) {
            if (step.wakeNs <= nowNs) state.run.fault = "undecided past its wake time";
            state.wakeNs = step.wakeNs;
            return;
        }
        // A step of no bytes would repeat forever, and one longer than the queue would move first
        // past arrived. The limit is queued and not count, so a step may take more bytes than the
        // lookahead showed it.
        if (step.length < 1 || step.length > queued) {
            state.run.fault = "a step took " + std::to_string(step.length) + " of " + std::to_string(queued) + " bytes";
            return;
        }
        state.first += size_t(step.length);
        // Anything but plain text breaks off a half-read character, so that its first bytes are
        // not joined to text typed after the sequence.
        if (step.kind != TypedStepKind::Plain) ForgetUtf8Input(state.character);
        if (step.kind == TypedStepKind::Key) state.run.keys += KeyText(step.key);
        if (step.kind == TypedStepKind::Escape) state.run.keys += EscapeText;
        char32_t character = 0;
        if (step.kind == TypedStepKind::Plain && TakeUtf8Byte(state.character, head[0].value, character))
            state.run.keys += CharacterText(character);
    }
}

}  // namespace

TypedStreamRun RunTypedStream(const std::vector<TypedByte>& bytes, long long escapeDelayNs) {
    RunState state{bytes, 0, 0, -1, {}, {}, {}};
    while (state.arrived < bytes.size() && state.run.fault.empty()) {
        long long nowNs = bytes[state.arrived].arrivedNs;
        // The wake-up of a wait that the next bytes do not cut short, as the key input has it.
        if (state.wakeNs >= 0 && state.wakeNs < nowNs) {
            // Only the clock moves here, no byte is added. With a wake-up at 1025 ms and the next
            // byte at 1030 ms, the head is decided at 1025 without knowledge of that byte. The
            // loop then looks again, as the head may now have a later wake-up.
            DecodeArrived(state, state.wakeNs, escapeDelayNs);
            continue;
        }
        while (state.arrived < bytes.size() && bytes[state.arrived].arrivedNs == nowNs) ++state.arrived;
        DecodeArrived(state, nowNs, escapeDelayNs);
    }
    long long endNs = (bytes.empty() ? 0 : bytes.back().arrivedNs) + LongAfterNs;
    DecodeArrived(state, endNs, escapeDelayNs);
    if (state.run.fault.empty() && state.first < bytes.size()) state.run.fault = "bytes left undecided at the end";
    return state.run;
}

std::string CharacterText(char32_t character) {
    // Controls below 20h, DEL and the C1 range are made visible: U+009B becomes <9B>.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
        char text[8];
        std::snprintf(text, sizeof text, "<%02X>", unsigned(character));
        return text;
    }
    char encoded[4];
    return std::string(encoded, size_t(EncodeUtf8(character, encoded)));
}

std::string KeyText(int key) { return "<key " + std::to_string(key) + ">"; }
