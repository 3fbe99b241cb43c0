/*
 * Turns the fuzzer's bytes into timed terminal input together with the keys that input must give.
 * GenerateTypedStream adds one piece after another until the choices run out, a piece overruns
 * maxBytes, or a sequence is cut short with no pause to follow it. The kind of each piece, its
 * content and its gaps are drawn from the one Choices object, so the same input and settings
 * rebuild the same stream. Builder collects the bytes, their times and the expected keys;
 * sequences that are no key add bytes but expect nothing.
 */
#include "typed_stream_generator.h"

#include <string>

#include "terminal/key_sequences.h"
#include "terminal/ncurses_wide.h"
#include "text/utf8.h"

namespace {

constexpr int PatienceInDelays = 4;  // as the key stream waits within a sequence

struct KnownKey {
    const char* bytes;
    int key;
};

// Keys that every terminal description leaves known (the key input adds them itself).
constexpr KnownKey KnownKeys[] = {
    {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},     {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},    {"\033[4~", KEY_END},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},      {"\033OP", KEY_F(1)},    {"\033[15~", KEY_F(5)},
    {"\033[21~", KEY_F(10)}, {"\033[[B", KEY_F(2)},    {"\033[Z", KEY_BTAB},    {"\033OM", KEY_ENTER},
};

// Letters that no sequence begins with after ESC: Alt and one of them is Esc and the letter.
constexpr char AltLetters[] = "abcdefghijkmnqrstuvwyz0123456789";

// Hands out the input a byte at a time, and zeros once it is used up, so a piece begun on the last
// byte can still be completed.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Left() const { return at_ < size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // Takes one byte whatever the count, which must be from 1 to 256 for every value to be
    // reachable.
    int Below(int count) { return Next() % count; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The stream under construction and its clock: atNs is the time of the last byte added, and a
// pause is made by moving it forward before the next piece.
struct Builder {
    Choices& choices;
    bool withPauses;
    long long escapeDelayNs;
    long long atNs = 0;
    GeneratedStream stream;

    // The gap comes before the first byte only: at 100 ns with a gap of 50, both bytes of a pair
    // get the time 150.
    void Add(const std::string& bytes, long long gapNs = 0) {
        for (char byte : bytes) {
            stream.bytes.push_back(TypedByte{uint8_t(byte), atNs + gapNs});
            atNs += gapNs;
            gapNs = 0;
        }
    }
    // Within a sequence begun: a gap of up to (but not past) the patience between its bytes.
    void AddInside(const std::string& bytes) {
        // Bytes are added singly so that each can have its own gap; without pauses no choice is
        // spent on gaps.
        for (char byte : bytes) Add(std::string(1, byte), withPauses ? InsideGapNs() : 0);
    }
    // With an escape delay of 100 ns the gaps are 101, 400, 0 and 0: just past the delay, exactly
    // the patience, and twice none.
    long long InsideGapNs() {
        switch (choices.Below(4)) {
            case 0:
                return escapeDelayNs + 1;
            case 1:
                return PatienceInDelays * escapeDelayNs;
            default:
                return 0;
        }
    }
    void Expect(ExpectedKey::Kind kind, uint32_t value) { stream.keys.push_back(ExpectedKey{kind, value}); }
};

std::string Utf8(char32_t character) {
    char encoded[4];
    return std::string(encoded, size_t(EncodeUtf8(character, encoded)));
}

// A character beyond ASCII, whole; never U+009C, which would end a string.
char32_t CharacterBeyondAscii(Choices& choices) {
    char32_t value = char32_t(choices.Next()) | char32_t(choices.Next()) << 8;
    if (choices.Below(8) == 0) value |= char32_t(choices.Below(17)) << 16;
    if (value < 0x80) value += 0x80;
    // This comes after the raise above, which can itself produce U+009C from 0x1C. Surrogates have
    // no UTF-8 form, so they are replaced too.
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0x9C || value > 0x10FFFF) value = 0xE9;
    return value;
}

// A C0 control that is neither Esc nor Ctrl-C (which ends the program).
uint8_t PlainControl(Choices& choices) {
    uint8_t control = uint8_t(choices.Below(32));
    if (control == 27 || control == 3) control = 13;
    return choices.Below(8) == 0 ? uint8_t(127) : control;
}

// No key must begin with the sequence, nor the sequence with a key.
bool IsNoKey(const std::string& bytes) {
    KeySequenceMatch match =
        MatchKeySequence(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    return match.key == 0 && !match.longerCanCome;
}

std::string RandomControlSequence(Choices& choices, const std::string& introducer, bool controlSequence) {
    // The attempts are limited because an exhausted input draws the same zeros each time and would
    // fail in the same way forever.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string bytes = introducer;
        int parameters = choices.Below(controlSequence ? 8 : 3);
        for (int i = 0; i < parameters; ++i) bytes += char(0x30 + choices.Below(16));
        int intermediates = choices.Below(4) == 0 ? 1 + choices.Below(2) : 0;
        for (int i = 0; i < intermediates; ++i) bytes += char(0x20 + choices.Below(16));
        // The final byte runs from 0x40 to 0x7E; 63 choices stop just short of DEL.
        bytes += char(0x40 + choices.Below(63));
        // A bare CSI M is the X10 mouse report, three bytes longer.
        bool mouse = controlSequence && bytes.size() == introducer.size() + 1 && bytes.back() == 'M';
        // A bare mouse introducer would swallow the next three bytes typed, and with them keys
        // that are expected.
        if (!mouse && IsNoKey(bytes)) return bytes;
    }
    return introducer + "1;5A";  // Ctrl-Up
}

std::string RandomString(Choices& choices, const std::string& introducer, size_t room) {
    std::string bytes = introducer;
    int pieces = choices.Below(12);
    for (int i = 0; i < pieces; ++i) {
        switch (choices.Below(6)) {
            case 0:
                bytes += char(0x08 + choices.Below(6));  // a format effector
                break;
            case 1:
                bytes += Utf8(CharacterBeyondAscii(choices));
                break;
            case 2: {
                // A long run is a multiple of 8, up to 2040 bytes. One that would reach the room
                // left is halved to fit: a draw of 100 asks for 800, but with room for 500 it
                // gives 250.
                size_t run = size_t(choices.Next()) * 8;
                bytes += std::string(run < room ? run : room / 2, char(0x20 + choices.Below(95)));
                break;
            }
            default:
                bytes += char(0x20 + choices.Below(95));
        }
    }
    // BEL, ESC with a backslash, and the C1 string terminator as UTF-8 and as a single byte.
    static const char* const Ends[] = {"\007", "\033\\", "\302\234", "\234"};
    return bytes + Ends[choices.Below(4)];
}

std::string RandomSequence(Choices& choices, size_t room) {
    static const char StringIntroducers[] = "]PX^_";
    bool eightBit = choices.Below(5) == 0;
    auto introduce = [&](char byteAfterEscape) {
        // The 8-bit form is the byte after ESC plus 0x40: '[' (0x5B) becomes 0x9B, and 'O' (0x4F)
        // becomes 0x8F.
        return eightBit ? std::string(1, char(byteAfterEscape + 0x40)) : std::string("\033") + byteAfterEscape;
    };
    switch (choices.Below(5)) {
        case 0:
        case 1:
            return RandomControlSequence(choices, introduce('['), true);
        case 2:
            return RandomControlSequence(choices, introduce('O'), false);
        case 3: {
            std::string report = introduce('[') + "M";
            // The three report bytes may be anything from 0x20 to 0xFF, so they need not be valid
            // UTF-8.
            for (int i = 0; i < 3; ++i) report += char(0x20 + choices.Below(224));
            return report;
        }
        default:
            return RandomString(choices, introduce(StringIntroducers[choices.Below(5)]), room);
    }
}

// The bytes a sequence takes before the rest of it: ESC and its introducer, or its C1 byte.
size_t IntroducerLength(const std::string& sequence) { return sequence[0] == '\033' ? 2 : 1; }

void AddPiece(Builder& builder, size_t room, bool& ended) {
    Choices& choices = builder.choices;
    // Drawn for every piece, used or not. It is always longer than the patience: 401 to 701 ns for
    // a delay of 100.
    long long pauseNs = PatienceInDelays * builder.escapeDelayNs + 1 + choices.Below(4) * builder.escapeDelayNs;
    switch (choices.Below(10)) {
        case 0:
        case 1: {
            char character = char(0x20 + choices.Below(95));
            builder.Add(std::string(1, character));
            builder.Expect(ExpectedKey::Character, uint8_t(character));
            return;
        }
        case 2: {
            uint8_t control = PlainControl(choices);
            builder.Add(std::string(1, char(control)));
            builder.Expect(ExpectedKey::Character, control);
            return;
        }
        case 3: {
            char32_t character = CharacterBeyondAscii(choices);
            builder.Add(Utf8(character));
            builder.Expect(ExpectedKey::Character, character);
            return;
        }
        case 4: {
            // Never UTF-8, and no C1 control that begins a sequence: it gives nothing.
            static const uint8_t Stray[] = {0xC0, 0xC1, 0xF5, 0xFF, 0x80, 0xBF, 0x9C, 0x85, 0xA0};
            builder.Add(std::string(1, char(Stray[choices.Below(int(sizeof Stray))])));
            return;
        }
        case 5: {
            const KnownKey& key = KnownKeys[choices.Below(int(sizeof KnownKeys / sizeof KnownKeys[0]))];
            // All bytes of a known key share one time, so no gap can split it.
            builder.Add(key.bytes);
            builder.Expect(ExpectedKey::FunctionKey, uint32_t(key.key));
            return;
        }
        case 6: {
            builder.Add("\033");
            builder.Expect(ExpectedKey::Escape, 27);
            if (builder.withPauses && choices.Below(2) == 0) {
                // Past the escape delay, so the Esc stands alone before whatever comes next.
                builder.atNs += builder.escapeDelayNs + 1 + choices.Below(8) * builder.escapeDelayNs;
                return;
            }
            // The letter arrives at the same instant as the Esc, yet two keys are expected. The
            // size less one leaves out the terminating zero.
            char letter = AltLetters[choices.Below(int(sizeof AltLetters - 1))];
            builder.Add(std::string(1, letter));
            builder.Expect(ExpectedKey::Character, uint8_t(letter));
            return;
        }
        default: {
            std::string sequence = RandomSequence(choices, room);
            bool cut = choices.Below(6) == 0;
            if (cut) {
                size_t introducer = IntroducerLength(sequence);
                // Keeps the introducer and drops at least the last byte: with 2 + 4 bytes and a
                // draw of 7, 2 + 7 % 4 = 5 remain. The divisor is not zero, since every sequence
                // has something after its introducer.
                sequence.resize(introducer + size_t(choices.Next()) % (sequence.size() - introducer));
            }
            size_t introducer = IntroducerLength(sequence);
            // The introducer goes in without a gap inside it, because a pause after ESC could turn
            // it into a key of its own.
            builder.Add(sequence.substr(0, introducer));
            builder.AddInside(sequence.substr(introducer));
            if (!cut) return;
            // Cut short: a pause (or the end of input) follows before anything else is typed.
            if (builder.withPauses) {
                builder.atNs += pauseNs;
            } else {
                // With no pause to end the sequence, any later piece would be read as its
                // continuation, so generation stops here.
                builder.stream.endsInsideSequence = true;
                ended = true;
            }
        }
    }
}

}  // namespace

GeneratedStream GenerateTypedStream(const uint8_t* data, size_t size, size_t maxBytes, bool withPauses,
                                    long long escapeDelayNs) {
    Choices choices(data, size);
    Builder builder{choices, withPauses, escapeDelayNs, 0, {}};
    bool ended = false;
    while (choices.Left() && !ended) {
        // Kept whole because a piece may add both bytes and expected keys, and both must be taken
        // back together if it does not fit.
        GeneratedStream before = builder.stream;
        // The room cannot wrap below zero, as the check that follows ends the loop once the stream
        // exceeds maxBytes.
        AddPiece(builder, maxBytes - before.bytes.size(), ended);
        if (builder.stream.bytes.size() > maxBytes) {
            builder.stream = before;  // the piece does not fit: the stream ends before it
            break;
        }
    }
    return builder.stream;
}
