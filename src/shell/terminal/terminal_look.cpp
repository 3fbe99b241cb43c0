#include "shell/terminal/terminal_look.h"

#include <cstring>

#include "shell/terminal/terminal_capabilities.h"
#include "shell/terminal/terminal_output.h"

namespace {

constexpr int PieceRoom = 64;

// The capabilities kept, each copied out of terminfo once.
struct LookCapabilities {
    char reset[PieceRoom];  // sgr0
    char bold[PieceRoom];
    char blink[PieceRoom];
    char reverse[PieceRoom];
    char underline[PieceRoom];
    char alternateOn[PieceRoom];   // smacs
    char alternateOff[PieceRoom];  // rmacs
    char foreground[16][PieceRoom];  // setaf 0-15 (0-7 with 8 colours)
    char background[8][PieceRoom];   // setab 0-7
    bool resetEndsAlternate;         // sgr0 holds rmacs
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

void CopyCapability(char* into, const char* value) {
    into[0] = 0;
    if (value != nullptr && std::strlen(value) < size_t(PieceRoom)) std::strcpy(into, value);
}

// The pieces of one change: bytes that are not SGR (a character-set switch) in their order, and
// the parameters of the SGR pieces, sent together as one sequence at the end.
struct LookChange {
    char plain[4 * PieceRoom];
    int plainLength;
    char parameters[4 * PieceRoom];
    int parameterLength;
};

void AppendPlain(LookChange& change, const char* bytes, int count) {
    if (change.plainLength + count > int(sizeof change.plain)) return;
    std::memcpy(change.plain + change.plainLength, bytes, size_t(count));
    change.plainLength += count;
}

// Splits a piece into its one SGR sequence (ESC [ digits-and-semicolons m), whose parameters
// join the others, and the rest, which goes out as it is.
void AddPiece(LookChange& change, const char* piece) {
    if (piece[0] == 0) return;
    const char* sgr = std::strstr(piece, "\033[");
    const char* end = nullptr;
    if (sgr != nullptr) {
        end = sgr + 2;
        while ((*end >= '0' && *end <= '9') || *end == ';') ++end;
        if (*end != 'm') sgr = nullptr;
    }
    if (sgr == nullptr) {
        AppendPlain(change, piece, int(std::strlen(piece)));
        return;
    }
    AppendPlain(change, piece, int(sgr - piece));
    AppendPlain(change, end + 1, int(std::strlen(end + 1)));
    int count = int(end - (sgr + 2));
    const char* parameters = count == 0 ? "0" : sgr + 2;  // ESC[m is ESC[0m
    if (count == 0) count = 1;
    if (change.parameterLength + count + 1 > int(sizeof change.parameters)) return;
    if (change.parameterLength > 0) change.parameters[change.parameterLength++] = ';';
    std::memcpy(change.parameters + change.parameterLength, parameters, size_t(count));
    change.parameterLength += count;
}

}  // namespace

void PrepareTerminalLook(ColourDepth depth) {
    LookDepth = depth;
    CopyCapability(Capabilities.reset, CapabilityText("sgr0"));
    CopyCapability(Capabilities.bold, CapabilityText("bold"));
    CopyCapability(Capabilities.blink, CapabilityText("blink"));
    CopyCapability(Capabilities.reverse, CapabilityText("rev"));
    CopyCapability(Capabilities.underline, CapabilityText("smul"));
    CopyCapability(Capabilities.alternateOn, CapabilityText("smacs"));
    CopyCapability(Capabilities.alternateOff, CapabilityText("rmacs"));
    int foregrounds = depth == SixteenColours ? 16 : depth == EightColours ? 8 : 0;
    for (int colour = 0; colour < foregrounds; ++colour) {
        CopyCapability(Capabilities.foreground[colour], CapabilityWith("setaf", colour));
    }
    for (int colour = 0; colour < (foregrounds > 0 ? 8 : 0); ++colour) {
        CopyCapability(Capabilities.background[colour], CapabilityWith("setab", colour));
    }
    Capabilities.resetEndsAlternate =
        Capabilities.alternateOff[0] != 0 && std::strstr(Capabilities.reset, Capabilities.alternateOff) != nullptr;

    std::memset(AlternateSet, 0, sizeof AlternateSet);
    const char* pairs = CapabilityText("acsc");
    if (pairs != nullptr && Capabilities.alternateOn[0] != 0) {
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
