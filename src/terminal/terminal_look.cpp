#include "terminal/terminal_look.h"

#include <cstring>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_output.h"

namespace {

constexpr int PieceRoom = 64;

// A capability split once, at the start: the bytes that are not SGR (a character-set switch)
// and the parameters of its one SGR sequence (ESC [ digits-and-semicolons m), which join those
// of the other pieces of a change.
struct LookPiece {
    char plain[PieceRoom];
    char parameters[PieceRoom];
};

// The capabilities kept, each read from terminfo once.
struct LookCapabilities {
    LookPiece reset;  // sgr0
    LookPiece bold;
    LookPiece blink;
    LookPiece reverse;
    LookPiece underline;
    LookPiece alternateOn;     // smacs
    LookPiece alternateOff;    // rmacs
    LookPiece foreground[16];  // setaf 0-15 (0-7 with 8 colours)
    LookPiece background[8];   // setab 0-7
    bool resetEndsAlternate;   // sgr0 holds rmacs
};

// What the terminal draws with now; -1 where it is not known.
struct ShownLook {
    bool known;
    int foreground;
    int background;
    bool bold, blink, reverse, underline;
    int alternate;  // 1 on, 0 off, -1 not known
};

struct LineLetterStandIn {
    char letter;
    char ascii;
};

// ncurses' own stand-ins for a terminal without an alternate set.
constexpr LineLetterStandIn LineLetterStandIns[] = {
    {'l', '+'}, {'k', '+'}, {'m', '+'}, {'j', '+'}, {'t', '+'}, {'u', '+'}, {'v', '+'}, {'w', '+'},
    {'n', '+'}, {'q', '-'}, {'x', '|'}, {'a', ':'}, {'0', '#'}, {'`', '+'}, {'f', '\''}, {'g', '#'},
    {'~', 'o'}, {'y', '<'}, {'z', '>'}, {'{', '*'}, {'}', 'f'},
};

LookCapabilities Capabilities;  // set by PrepareTerminalLook, read by OutputLook
ColourDepth LookDepth = MonochromeDisplay;  // set by PrepareTerminalLook, read by OutputLook
ShownLook Shown = {};          // set by OutputLook and ForgetTerminalLook
char AlternateSet[128];        // set by PrepareTerminalLook (from acsc), read by AlternateSetCharacter

// Splits the capability's value (nullptr: the terminal lacks it) into its piece.
LookPiece PieceOf(const char* value) {
    LookPiece piece = {{0}, {0}};
    if (value == nullptr || std::strlen(value) >= size_t(PieceRoom)) return piece;
    const char* sgr = std::strstr(value, "\033[");
    const char* end = nullptr;
    if (sgr != nullptr) {
        end = sgr + 2;
        while ((*end >= '0' && *end <= '9') || *end == ';') ++end;
        if (*end != 'm') sgr = nullptr;
    }
    if (sgr == nullptr) {
        std::strcpy(piece.plain, value);
        return piece;
    }
    std::memcpy(piece.plain, value, size_t(sgr - value));
    std::strcpy(piece.plain + (sgr - value), end + 1);
    if (end == sgr + 2) {
        std::strcpy(piece.parameters, "0");  // ESC[m is ESC[0m
    } else {
        std::memcpy(piece.parameters, sgr + 2, size_t(end - (sgr + 2)));
        piece.parameters[end - (sgr + 2)] = 0;
    }
    return piece;
}

// The pieces of one change: their plain bytes in their order, and their SGR parameters, sent
// together as one sequence at the end.
struct LookChange {
    char plain[4 * PieceRoom];
    int plainLength;
    char parameters[4 * PieceRoom];
    int parameterLength;
};

void AddPiece(LookChange& change, const LookPiece& piece) {
    int plainLength = int(std::strlen(piece.plain));
    if (plainLength > 0 && change.plainLength + plainLength <= int(sizeof change.plain)) {
        std::memcpy(change.plain + change.plainLength, piece.plain, size_t(plainLength));
        change.plainLength += plainLength;
    }
    int count = int(std::strlen(piece.parameters));
    if (count == 0 || change.parameterLength + count + 1 > int(sizeof change.parameters)) return;
    if (change.parameterLength > 0) change.parameters[change.parameterLength++] = ';';
    std::memcpy(change.parameters + change.parameterLength, piece.parameters, size_t(count));
    change.parameterLength += count;
}

}  // namespace

void PrepareTerminalLook(ColourDepth depth) {
    LookDepth = depth;
    Capabilities.reset = PieceOf(CapabilityText("sgr0"));
    Capabilities.bold = PieceOf(CapabilityText("bold"));
    Capabilities.blink = PieceOf(CapabilityText("blink"));
    Capabilities.reverse = PieceOf(CapabilityText("rev"));
    Capabilities.underline = PieceOf(CapabilityText("smul"));
    Capabilities.alternateOn = PieceOf(CapabilityText("smacs"));
    Capabilities.alternateOff = PieceOf(CapabilityText("rmacs"));
    int foregrounds = depth == SixteenColours ? 16 : depth == EightColours ? 8 : 0;
    for (int colour = 0; colour < foregrounds; ++colour) {
        Capabilities.foreground[colour] = PieceOf(CapabilityWith("setaf", colour));
    }
    for (int colour = 0; colour < (foregrounds > 0 ? 8 : 0); ++colour) {
        Capabilities.background[colour] = PieceOf(CapabilityWith("setab", colour));
    }
    // An rmacs that is not SGR (SI, ESC ( B) stands among sgr0's plain bytes when sgr0 holds it.
    Capabilities.resetEndsAlternate = Capabilities.alternateOff.plain[0] != 0 &&
                                      std::strstr(Capabilities.reset.plain, Capabilities.alternateOff.plain) != nullptr;

    std::memset(AlternateSet, 0, sizeof AlternateSet);
    const char* pairs = CapabilityText("acsc");
    if (pairs != nullptr && (Capabilities.alternateOn.plain[0] != 0 || Capabilities.alternateOn.parameters[0] != 0)) {
        for (const char* at = pairs; at[0] != 0 && at[1] != 0; at += 2) {
            if ((unsigned char)at[0] < 128) AlternateSet[(unsigned char)at[0]] = at[1];
        }
    }
    ForgetTerminalLook();
}

void ForgetTerminalLook() { Shown = ShownLook{false, -1, -1, false, false, false, false, -1}; }

void OutputLook(const CellLook& look, bool alternateSet) {
    LookChange change;
    change.plainLength = 0;
    change.parameterLength = 0;
    // An attribute is switched off only by sgr0, which takes the colours with it.
    bool reset = !Shown.known || (Shown.bold && !look.bold) || (Shown.blink && !look.blink) ||
                 (Shown.reverse && !look.reverse) || (Shown.underline && !look.underline);
    if (reset) {
        AddPiece(change, Capabilities.reset);
        Shown = ShownLook{true, -1, -1, false, false, false, false, Capabilities.resetEndsAlternate ? 0 : Shown.alternate};
    }
    if (look.bold && !Shown.bold) AddPiece(change, Capabilities.bold);
    if (look.blink && !Shown.blink) AddPiece(change, Capabilities.blink);
    if (look.reverse && !Shown.reverse) AddPiece(change, Capabilities.reverse);
    if (look.underline && !Shown.underline) AddPiece(change, Capabilities.underline);
    if (LookDepth != MonochromeDisplay) {
        if (look.foreground != Shown.foreground) AddPiece(change, Capabilities.foreground[look.foreground & 15]);
        if (look.background != Shown.background) AddPiece(change, Capabilities.background[look.background & 7]);
    }
    int alternate = alternateSet ? 1 : 0;
    if (alternate != Shown.alternate) {
        AddPiece(change, alternateSet ? Capabilities.alternateOn : Capabilities.alternateOff);
    }
    Shown = ShownLook{true,      look.foreground, look.background, look.bold, look.blink, look.reverse,
                      look.underline, alternate};
    OutputBytes(change.plain, change.plainLength);
    if (change.parameterLength > 0) {
        OutputBytes("\033[", 2);
        OutputBytes(change.parameters, change.parameterLength);
        OutputByte('m');
    }
}

char AlternateSetCharacter(char letter) {
    if ((unsigned char)letter >= 128) return 0;
    return AlternateSet[(unsigned char)letter];
}

char AsciiForLineLetter(char letter) {
    for (const LineLetterStandIn& standIn : LineLetterStandIns) {
        if (standIn.letter == letter) return standIn.ascii;
    }
    return '?';
}
