// The typed bytes told apart as the key input does it, with the times they came: known keys and
// a lone Esc as before; every other control sequence (terminal replies, mouse reports, modified
// keys, strings of any length, 8-bit forms) dropped whole, and the plain text around it kept;
// a sequence cut short, by a pause or by the end of input, gives no key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_sequences.h"
#include "terminal/ncurses_wide.h"
#include "typed_stream_run.h"

namespace {

// Nanoseconds in a millisecond: arrival times are kept in nanoseconds, the cases give their pauses
// in milliseconds.
constexpr long long Ms = 1000000LL;
// The pauses in the cases are chosen around this delay: 30 ms is just long enough for a lone Esc
// to be decided before the next byte comes.
constexpr long long EscapeDelayNs = 25 * Ms;

// Bytes typed together. They share one arrival time, so the decoder sees the whole burst at once;
// a pause can only fall between two bursts.
struct Burst {
    int afterMs;  // after the burst before it
    std::string bytes;
};

// Turns relative pauses into absolute arrival times, starting at 1000 ms. For {0, Esc}, {30, "q"}
// the Esc arrives at 1000 ms and the q at 1030 ms.
std::vector<TypedByte> Timed(const std::vector<Burst>& bursts) {
    std::vector<TypedByte> bytes;
    long long atNs = 1000 * Ms;
    for (const Burst& burst : bursts) {
        atNs += burst.afterMs * Ms;
        for (char byte : burst.bytes) bytes.push_back(TypedByte{uint8_t(byte), atNs});
    }
    return bytes;
}

// The expected keys are in the notation of RunTypedStream, so a known key is written with KeyText
// and a lone Esc with EscapeText.
struct StreamCase {
    const char* name;
    std::vector<Burst> typed;
    std::string keys;
};

class KeyStream : public testing::Test {
protected:
    // Without a terminal description only the sequences common terminals send are known.
    void SetUp() override { PrepareKeySequences(); }

    // The fault is compared as well as the keys, because a run that stops early could still have
    // produced the expected text up to that point.
    static void Check(const std::vector<StreamCase>& cases) {
        for (const StreamCase& c : cases) {
            SCOPED_TRACE(c.name);
            TypedStreamRun run = RunTypedStream(Timed(c.typed), EscapeDelayNs);
            EXPECT_EQ(run.fault, "");
            EXPECT_EQ(run.keys, c.keys);
        }
    }
};

// Made of digits so that, if a long string were given up halfway, the rest would appear as typed
// text and fail the case.
const std::string TenKiB(10240, '7');

// Most cases end in a digit that must survive, which shows that the sequence stopped at the right
// byte. An X10 report has three data bytes after ESC [ M, whatever they are: in "\x1b[M J#3" the
// blank, J and # are dropped and the 3 is typed. Inside a string 9Ch ends it alone or after C2h,
// but not after C3h, where it is the second half of a letter. Literals are split after some \x
// escapes because a hex escape would swallow the hex digits that follow it.
TEST_F(KeyStream, SequencesThatAreNoKeyAreDroppedWholeAndTheTextAroundThemStays) {
    Check({
        {"Ctrl-Up twice", {{0, "\x1b[1;5A\x1b[1;5A2"}}, "2"},
        {"Shift-Right", {{0, "\x1b[1;2C3"}}, "3"},
        {"Ctrl-F5 and Shift-F1", {{0, "\x1b[15;5~\x1b[1;2P4"}}, "4"},
        {"cursor position report", {{0, "\x1b[3;2R1"}}, "1"},
        {"SGR mouse press and release", {{0, "\x1b[<0;42;3M\x1b[<0;42;3m2"}}, "2"},
        {"X10 mouse report", {{0, "\x1b[M J#3"}}, "3"},
        {"X10 mouse report of digits and 8-bit bytes", {{0, "\x1b[M123\x1b[M\xc2\xa3\xff" "4"}}, "4"},
        {"urxvt mouse report", {{0, "\x1b[32;42;3M1"}}, "1"},
        {"DA1 reply", {{0, "\x1b[?62;22c2"}}, "2"},
        {"DA2 reply", {{0, "\x1b[>1;10;0c3"}}, "3"},
        {"DECRQM reply, with an intermediate", {{0, "\x1b[?1;2$y4"}}, "4"},
        {"cursor style, an intermediate", {{0, "\x1b[2 q1"}}, "1"},
        {"OSC 11 colour reply, BEL", {{0, "\x1b]11;rgb:1e1e/2222/3333\x07" "2"}}, "2"},
        {"OSC 11 colour reply, ST", {{0, "\x1b]11;rgb:ffff/ffff/ffff\x1b\\3"}}, "3"},
        {"OSC title in UTF-8, 9Ch inside a character", {{0, "\x1b]2;\xc3\x9c" "ber 12\x07" "4"}}, "4"},
        {"OSC ended by ST in UTF-8", {{0, "\x1b]2;12\xc2\x9c" "1"}}, "1"},
        {"OSC ended by a lone C1 ST", {{0, "\x1b]2;12\x9c" "2"}}, "2"},
        {"DECRQSS reply, DCS ... ST", {{0, "\x1bP1$r0;1m\x1b\\3"}}, "3"},
        {"XTVERSION reply", {{0, "\x1bP>|XTerm(379)\x1b\\4"}}, "4"},
        {"APC, PM and SOS", {{0, "\x1b_Gi=31;OK\x1b\\\x1b^12\x1b\\\x1bX34\x07" "1"}}, "1"},
        {"SS3 with an unknown final byte", {{0, "\x1bOx\x1bO2P2"}}, "2"},
        {"a 10 KiB OSC", {{0, "\x1b]11;" + TenKiB + "\x07" "3"}}, "3"},
        {"8-bit CSI", {{0, "\x9b" "1;5A4"}}, "4"},
        {"8-bit OSC up to 8-bit ST", {{0, "\x9d" "11;rgb:0/0/0\x9c" "1"}}, "1"},
        {"8-bit DCS up to ESC \\", {{0, "\x90" "1$r0m\x1b\\2"}}, "2"},
        {"bracketed paste: the marks dropped, the text typed", {{0, "\x1b[200~Ann 12\x1b[201~"}}, "Ann 12"},
        {"a string cut short by a known key", {{0, "\x1b]0;12\x1b[A"}}, KeyText(KEY_UP)},
        {"a control sequence cut short by Enter", {{0, "\x1b[1;5\r"}}, "<0D>"},
        {"a string cut short by Ctrl-C", {{0, "\x1b]0;12\x03"}}, "<03>"},
    });
}

// The same bytes mean different things by their timing: ESC O A in one burst is the Up key, but
// with 60 ms after the ESC it is a lone Esc and the text OA. In the last case the sequence makes
// the decoder forget the C3h before it, so the A9h after it completes no character and only z
// remains.
TEST_F(KeyStream, KnownKeysEscAndTextAreAsBefore) {
    Check({
        {"Up, both forms", {{0, "\x1b[A\x1bOA"}}, KeyText(KEY_UP) + KeyText(KEY_UP)},
        {"Home of the Linux console", {{0, "\x1b[1~"}}, KeyText(KEY_HOME)},
        {"F1 of rxvt and of the Linux console", {{0, "\x1b[11~\x1b[[A"}}, KeyText(KEY_F(1)) + KeyText(KEY_F(1))},
        {"F10", {{0, "\x1b[21~"}}, KeyText(KEY_F(10))},
        {"Shift-Tab", {{0, "\x1b[Z"}}, KeyText(KEY_BTAB)},
        {"a key and the letter after it", {{0, "\x1bOPx"}}, KeyText(KEY_F(1)) + "x"},
        {"lone Esc", {{0, "\x1b"}}, EscapeText},
        {"Esc, then a letter 30 ms later", {{0, "\x1b"}, {30, "q"}}, std::string(EscapeText) + "q"},
        {"Alt and a letter: Esc, then the letter", {{0, "\x1bq"}}, std::string(EscapeText) + "q"},
        {"Esc twice", {{0, "\x1b\x1b"}}, std::string(EscapeText) + EscapeText},
        {"Esc 60 ms before O and a letter", {{0, "\x1b"}, {60, "OA"}}, std::string(EscapeText) + "OA"},
        {"UTF-8 text, 9Bh inside a character", {{0, "\xc3\xa9\xc3\x9b"}}, "\xc3\xa9\xc3\x9b"},
        {"a C1 control in UTF-8 is a character (the key map drops it)", {{0, "\xc2\x9bz"}}, "<9B>z"},
        {"a character cut short by a sequence", {{0, "\xc3\x1b[1;5A\xa9z"}}, "z"},
    });
}

// Once a sequence has begun, gaps of 80 ms still belong to it, while after 150 ms the next byte is
// typed text. The escape delay of 25 ms matters for an ESC with nothing after it: 30 ms later it
// has already been given as Esc, and "[1;5A" is plain text. With "\x1b[" already received, a 30 ms
// gap before the A gives neither the Up key nor a letter.
TEST_F(KeyStream, APauseEndsASequenceAndWhatFollowsIsTyped) {
    Check({
        {"an unterminated OSC, then a digit", {{0, "\x1b]11;rgb:12"}, {150, "3"}}, "3"},
        {"an unterminated CSI, then a digit", {{0, "\x1b[1;"}, {150, "4"}}, "4"},
        {"an unterminated DCS, then a letter", {{0, "\x1bP1$r"}, {150, "a"}}, "a"},
        {"a mouse report cut short, then a digit", {{0, "\x1b[M "}, {150, "1"}}, "1"},
        {"a sequence whose bytes come 80 ms apart", {{0, "\x1b["}, {80, "1"}, {80, ";"}, {80, "5A"}}, ""},
        {"a string whose ST came apart", {{0, "\x1b]0;12\x1b"}, {60, "\\2"}}, "2"},
        {"a string's last ESC, then a key long after", {{0, "\x1b]0;12\x1b"}, {150, "\\"}}, "\\"},
        {"a known key whose bytes came 30 ms apart is no key", {{0, "\x1b["}, {30, "A"}}, ""},
        {"Esc, then 30 ms later a sequence's bytes", {{0, "\x1b"}, {30, "[1;5A"}}, std::string(EscapeText) + "[1;5A"},
    });
}

// No later byte comes to end these sequences, so they are settled by the last step of
// RunTypedStream, long after the input. The expected fault is empty, so the unfinished bytes must
// also be consumed and not left in the queue. Text before the cut stays: "2\x9b" gives 2.
TEST_F(KeyStream, InputCutOffInsideASequenceGivesNoKey) {
    Check({
        {"CSI", {{0, "\x1b[1;5"}}, ""},
        {"ESC [ alone", {{0, "\x1b["}}, ""},
        {"SS3", {{0, "\x1bO"}}, ""},
        {"SGR mouse", {{0, "\x1b[<0;4"}}, ""},
        {"X10 mouse", {{0, "\x1b[M #"}}, ""},
        {"OSC", {{0, "\x1b]11;rgb:00"}}, ""},
        {"OSC at its ESC", {{0, "\x1b]11;rgb:00\x1b"}}, ""},
        {"DCS", {{0, "\x1bP1$r0"}}, ""},
        {"8-bit CSI", {{0, "2\x9b"}}, "2"},
        {"a character half typed", {{0, "1\xe2\x95"}}, "1"},
    });
}

}  // namespace
