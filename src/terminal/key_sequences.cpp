/*
 * Builds one table of escape sequences from the terminal's description and a fixed list, and looks
 * typed bytes up in it. PrepareKeySequences has to run first: until then the table is empty and a
 * lookup finds nothing. A lookup only reads the table, so the caller may ask again as more bytes
 * arrive. DecodeEscape in key_stream.cpp weighs the key found against the chance of a longer one.
 */
#include "terminal/key_sequences.h"

#include <cstring>

#include "terminal/ncurses_wide.h"
#include "terminal/terminal_capabilities.h"

namespace {

struct KeySequence {
    const char* sequence;
    int key;
};

struct KeyCapability {
    const char* name;
    int key;
};

// The keys the terminal's description names; these come first, so that they win.
constexpr KeyCapability KeyCapabilities[] = {
    {"kcuu1", KEY_UP},
    {"kcud1", KEY_DOWN},
    {"kcub1", KEY_LEFT},
    {"kcuf1", KEY_RIGHT},
    {"khome", KEY_HOME},
    {"kend", KEY_END},
    {"kpp", KEY_PPAGE},
    {"knp", KEY_NPAGE},
    {"kich1", KEY_IC},
    {"kdch1", KEY_DC},
    {"ka1", KEY_A1},
    {"ka3", KEY_A3},
    {"kc1", KEY_C1},
    {"kc3", KEY_C3},
    {"kfnd", KEY_FIND},
    {"kslt", KEY_SELECT},
    {"kcbt", KEY_BTAB},
    {"kbs", KEY_BACKSPACE},
    {"kent", KEY_ENTER},
    {"kf1", KEY_F(1)},
    {"kf2", KEY_F(2)},
    {"kf3", KEY_F(3)},
    {"kf4", KEY_F(4)},
    {"kf5", KEY_F(5)},
    {"kf6", KEY_F(6)},
    {"kf7", KEY_F(7)},
    {"kf8", KEY_F(8)},
    {"kf9", KEY_F(9)},
    {"kf10", KEY_F(10)},
};

// The normal and the application forms of the cursor keys, and the forms of xterm, rxvt,
// screen and the Linux console for the others.
constexpr KeySequence CommonSequences[] = {
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033[Z", KEY_BTAB},
    {"\033OM", KEY_ENTER},
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
};

// The longest sequence kept is 15 bytes, which fits in the 16 (TypedLookahead) that the decoder
// looks at.
constexpr int SequenceRoom = 16;
constexpr int KnownRoom = int(sizeof KeyCapabilities / sizeof KeyCapabilities[0] +
                              sizeof CommonSequences / sizeof CommonSequences[0]);

// The bytes are stored without a closing NUL; length alone says where they end.
struct KnownSequence {
    unsigned char bytes[SequenceRoom];
    int length;
    int key;
};

KnownSequence KnownSequences[KnownRoom];  // set by PrepareKeySequences, read by MatchKeySequence
int KnownCount = 0;                       // set by PrepareKeySequences

// Only sequences that begin with ESC: a single byte (kbs as 127 or ^H) is a key by itself.
void AddSequence(const char* sequence, int key) {
    int length = sequence == nullptr ? 0 : int(std::strlen(sequence));
    // A null sequence counts as length 0 and stops at the first test, before sequence[0] is read.
    if (length < 2 || length >= SequenceRoom || sequence[0] != '\033' || KnownCount == KnownRoom) return;
    KnownSequence& known = KnownSequences[KnownCount++];
    std::memcpy(known.bytes, sequence, size_t(length));
    known.length = length;
    known.key = key;
}

}  // namespace

void PrepareKeySequences() {
    // Starting from 0 lets a second call replace the table rather than add to it.
    KnownCount = 0;
    for (const KeyCapability& capability : KeyCapabilities) AddSequence(CapabilityText(capability.name), capability.key);
    for (const KeySequence& entry : CommonSequences) AddSequence(entry.sequence, entry.key);
}

// Goes through the whole table, since a key and a longer candidate can both turn up. ESC [ 1 gives
// key 0 with longerCanCome, as ESC [ 1 ~ and ESC [ 1 1 ~ both begin so.
KeySequenceMatch MatchKeySequence(const unsigned char* bytes, int count) {
    KeySequenceMatch match = {0, 0, false};
    for (int i = 0; i < KnownCount; ++i) {
        const KnownSequence& known = KnownSequences[i];
        int compared = count < known.length ? count : known.length;
        if (std::memcmp(bytes, known.bytes, size_t(compared)) != 0) continue;
        if (count < known.length) {
            match.longerCanCome = true;
        } else if (known.length > match.length) {
            // Only a strictly longer entry gets here, so of two equal ones the earlier stays: if
            // only kfnd in the description is ESC [ 1 ~, KEY_FIND holds against the fixed list's
            // KEY_HOME.
            match.key = known.key;
            match.length = known.length;
        }
    }
    return match;
}
