#include "terminal/screen_presenter.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "terminal/cursor_motion.h"
#include "terminal/glyph_map.h"
#include "terminal/suspend_resume.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminal_wait.h"
#include "platform/console_state.h"
#include "text/class_code_page.h"
#include "text/cp437.h"

namespace {

constexpr uint8_t MarginAttribute = 0x07;  // a blank in the screen's black
constexpr int ReadyCapabilityRoom = 64;

struct CellGlyph {
    char bytes[4];
    int length;
    bool alternateSet;
};

constexpr CellGlyph HiddenGlyph = {{' '}, 1, false};  // what a cell of a hidden look shows

CellLook Looks[256];                       // set by PrepareScreenPresenter: the look of each attribute
CellGlyph Glyphs[256];                     // set by PrepareScreenPresenter: the bytes of each code
uint8_t ShownVideo[VideoBytes];            // set by ComposeScreen: the cells as the terminal shows them
bool ShownValid = false;                   // set by ComposeScreen and the size notice: ShownVideo holds
bool NoticeShown = false;                  // set by ComposeScreen: the size notice stands
int Rows = 24;                             // set by ReadWindowSize: the window's size
int Columns = 80;                          // set by ReadWindowSize
int OriginRow = 0;                         // set by ReadWindowSize: the screen's top row in the window
int OriginColumn = 0;                      // set by ReadWindowSize: its left column
int CursorAtRow = -1;                      // set by MoveTo and OutputCell: the terminal's cursor; -1 not known
int CursorAtColumn = -1;                   // set by MoveTo and OutputCell
int CursorShown = -1;                      // set by SetCursorShown: 1 shown, 0 hidden, -1 not known
bool RepaintDue = true;                    // set by PrepareScreenPresenter and ComposeScreen
uint8_t LastAttribute = 0;                 // set by the writers: the attribute the terminal draws in
bool LookKnown = false;                    // set by the writers and ComposeScreen: LastAttribute holds
char HideCursor[ReadyCapabilityRoom];      // civis, or empty: the cursor then stays visible
char ShowCursor[ReadyCapabilityRoom];      // cnorm
char ClearToLineEnd[ReadyCapabilityRoom];  // el where it erases in the margin's look, else empty

void CopyCapability(char* into, const char* value) {
    into[0] = 0;
    if (value != nullptr && std::strlen(value) < size_t(ReadyCapabilityRoom)) std::strcpy(into, value);
}

// The window's size from the terminal; a pty left at 0 x 0 has the description's size.
void ReadWindowSize() {
    winsize size{};
    int rows = 0, columns = 0;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    }
    if (rows <= 0) rows = CapabilityNumber("lines");
    if (columns <= 0) columns = CapabilityNumber("cols");
    Rows = rows > 0 ? rows : 24;
    Columns = columns > 0 ? columns : 80;
    OriginRow = Rows > ScreenRows ? (Rows - ScreenRows) / 2 : 0;
    OriginColumn = Columns > ScreenColumns ? (Columns - ScreenColumns) / 2 : 0;
}

// Each code as the class's code page shows it. Without Unicode, the stand-in of code page 437's
// code for the same character: the frames, which lie at the same codes in every page, and the
// letters both pages share keep theirs; a letter only the class's page has is a "?".
CellGlyph GlyphOf(uint8_t code, bool unicodeGlyphs) {
    CellGlyph glyph = {{0}, 0, false};
    if (unicodeGlyphs) {
        glyph.length = ClassCharacterUtf8(code, glyph.bytes);
        return glyph;
    }
    uint8_t cp437Code = 0;
    FallbackGlyph standIn = UnicodeToCp437(ClassCharacter(code), cp437Code) ? FallbackGlyphOf(cp437Code)
                                                                             : FallbackGlyph{'?', false};
    char character = standIn.character;
    if (standIn.alternateSet) {
        char alternate = AlternateSetCharacter(character);
        glyph.alternateSet = alternate != 0;
        character = alternate != 0 ? alternate : AsciiForLineLetter(character);
    }
    glyph.bytes[0] = character;
    glyph.length = 1;
    return glyph;
}

void ForgetCursor() {
    CursorAtRow = -1;
    CursorAtColumn = -1;
}

void MoveTo(int row, int column) {
    OutputCursorMove(CursorAtRow, CursorAtColumn, row, column);
    CursorAtRow = row;
    CursorAtColumn = column;
}

// Writes one cell at the cursor, which then stands on the next cell; after the window's last
// column its place is not known (terminals differ in where a full row leaves it).
void OutputCell(uint8_t code, uint8_t attribute) {
    const CellLook& look = Looks[attribute];
    const CellGlyph& glyph = look.hidden ? HiddenGlyph : Glyphs[code];
    OutputLook(look, glyph.alternateSet);
    OutputBytes(glyph.bytes, glyph.length);
    LastAttribute = attribute;
    LookKnown = true;
    if (++CursorAtColumn >= Columns) ForgetCursor();
}

bool SameLookAsLast(uint8_t code, uint8_t attribute) {
    return LookKnown && attribute == LastAttribute && !Looks[attribute].hidden && !Glyphs[code].alternateSet;
}

bool CellShown(int offset) {
    return ShownValid && ShownVideo[offset] == VideoMemory[offset] && ShownVideo[offset + 1] == VideoMemory[offset + 1];
}

// Blank cells in the screen's black on every cell of the window outside the screen.
void PaintMargin() {
    for (int row = 0; row < Rows; ++row) {
        bool screenRow = row >= OriginRow && row < OriginRow + ScreenRows;
        int spans[2][2] = {{0, screenRow ? OriginColumn : Columns},
                           {screenRow ? OriginColumn + ScreenColumns : Columns, Columns}};
        for (const auto& span : spans) {
            if (span[0] >= span[1]) continue;
            MoveTo(row, span[0]);
            for (int column = span[0]; column < span[1]; ++column) OutputCell(' ', MarginAttribute);
        }
    }
}

// Clears the window, with the margin in black: a terminal that erases in the current background
// (bce) does that with the clear itself, any other gets blanks written.
void ClearWindow() {
    const char* clear = CapabilityText("clear");
    bool colours = DisplayVideoMode == 3;
    bool erasesInBlack = clear != nullptr && (!colours || CapabilityFlag("bce"));
    OutputLook(Looks[MarginAttribute], false);
    LastAttribute = MarginAttribute;
    LookKnown = true;
    OutputText(clear);
    ForgetCursor();
    if (!erasesInBlack) PaintMargin();
}

void SetCursorShown(bool shown) {
    if (CursorShown == (shown ? 1 : 0)) return;
    // Without civis the cursor stays visible, on the focus.
    OutputText(shown ? ShowCursor : HideCursor);
    CursorShown = shown ? 1 : 0;
}

void ComposeSizeNotice() {
    if (NoticeShown) return;
    char notice[96];
    std::snprintf(notice, sizeof notice, "Please make the terminal at least %d x %d (now %d x %d)", ScreenColumns,
                  ScreenRows, Columns, Rows);
    SetCursorShown(false);
    ForgetTerminalLook();
    LookKnown = false;
    OutputLook(Looks[MarginAttribute], false);
    OutputText(CapabilityText("clear"));
    ForgetCursor();
    MoveTo(0, 0);
    int length = int(std::strlen(notice));
    OutputBytes(notice, length < Columns ? length : Columns);
    ForgetCursor();
    NoticeShown = true;
    ShownValid = false;
}

// True when the row from the column on is blanks in the margin's look, with more than a few of
// them to write, and the terminal can erase to the end of the line in that look: then one el
// does the work of the blanks (the margin to the right is the same blank).
bool RestOfRowErases(int rowStart, int column) {
    if (ClearToLineEnd[0] == 0) return false;
    int toWrite = 0;
    for (int c = column; c < ScreenColumns; ++c) {
        int offset = rowStart + c * 2;
        if (VideoMemory[offset] != ' ' || VideoMemory[offset + 1] != MarginAttribute) return false;
        if (!CellShown(offset)) toWrite = c - column + 1;
    }
    return toWrite > int(std::strlen(ClearToLineEnd));
}

// Writes the cells of the row that differ from what the terminal shows. Unchanged cells between
// two changes are written again when that is shorter than a move past them.
void ComposeRow(int row) {
    int rowStart = row * ScreenColumns * 2;
    if (ShownValid && std::memcmp(ShownVideo + rowStart, VideoMemory + rowStart, ScreenColumns * 2) == 0) return;
    int column = 0;
    while (column < ScreenColumns) {
        if (CellShown(rowStart + column * 2)) {
            ++column;
            continue;
        }
        MoveTo(OriginRow + row, OriginColumn + column);
        while (column < ScreenColumns) {
            int offset = rowStart + column * 2;
            if (RestOfRowErases(rowStart, column)) {
                OutputLook(Looks[MarginAttribute], false);
                LastAttribute = MarginAttribute;
                OutputText(ClearToLineEnd);
                return;
            }
            if (!CellShown(offset)) {
                OutputCell(VideoMemory[offset], VideoMemory[offset + 1]);
                ++column;
                continue;
            }
            // A short gap of cells in the look in force is written again when its glyphs take
            // fewer bytes than the move past it.
            constexpr int LongestGap = 8;
            int gapEnd = column;
            int gapBytes = 0;
            while (gapEnd < ScreenColumns && gapEnd - column < LongestGap && CellShown(rowStart + gapEnd * 2) &&
                   SameLookAsLast(VideoMemory[rowStart + gapEnd * 2], VideoMemory[rowStart + gapEnd * 2 + 1])) {
                gapBytes += Glyphs[VideoMemory[rowStart + gapEnd * 2]].length;
                ++gapEnd;
            }
            if (gapEnd >= ScreenColumns || CellShown(rowStart + gapEnd * 2)) break;
            if (CursorAtRow < 0 ||
                gapBytes > CursorMoveCost(CursorAtRow, CursorAtColumn, CursorAtRow, OriginColumn + gapEnd)) {
                break;
            }
            for (; column < gapEnd; ++column) OutputCell(VideoMemory[rowStart + column * 2], VideoMemory[rowStart + column * 2 + 1]);
        }
    }
}

void OutputFullScreenEntry() {
    OutputText(CapabilityText("smcup"));  // the alternate screen, where there is one
    OutputText(CapabilityText("enacs"));  // the line-drawing set made ready for smacs
    OutputText(CapabilityText("smkx"));   // the keypad's keys send what terminfo names
}

}  // namespace

void PrepareScreenPresenter(ColourDepth depth, bool unicodeGlyphs) {
    PrepareTerminalLook(depth);
    termios modes{};
    bool translated = tcgetattr(STDOUT_FILENO, &modes) != 0 ||
                      ((modes.c_oflag & OPOST) && (modes.c_oflag & (ONLCR | OCRNL | ONOCR | ONLRET)));
    PrepareCursorMotion(translated);
    for (int attribute = 0; attribute < 256; ++attribute) Looks[attribute] = LookOfAttribute(uint8_t(attribute), depth);
    for (int code = 0; code < 256; ++code) Glyphs[code] = GlyphOf(uint8_t(code), unicodeGlyphs);
    CopyCapability(HideCursor, CapabilityText("civis"));
    CopyCapability(ShowCursor, CapabilityText("cnorm"));
    // Monochrome erases to the terminal's own background, which is the margin's look there.
    bool erasesInLook = depth == MonochromeDisplay || CapabilityFlag("bce");
    CopyCapability(ClearToLineEnd, erasesInLook ? CapabilityText("el") : nullptr);
    OutputFullScreenEntry();
    RepaintDue = true;
}

void ComposeScreen() {
    if (TakeResize()) RepaintDue = true;
    // Back from a stop: the terminal was given back meanwhile, so it is taken again whole.
    if (TakeContinue()) {
        if (ModesSaved) EnterProgramModes(SavedModes);
        OutputFullScreenEntry();
        CursorShown = -1;
        RepaintDue = true;
    }
    if (RepaintDue) {
        RepaintDue = false;
        ReadWindowSize();
        ShownValid = false;
        NoticeShown = false;
        ForgetCursor();
        ForgetTerminalLook();
        LookKnown = false;
        if (!TerminalTooSmall()) {
            SetCursorShown(false);
            ClearWindow();
        }
    }
    if (TerminalTooSmall()) {
        ComposeSizeNotice();
        return;
    }
    bool cursorShown = !CursorHidden();
    // The program's cursor where it stands; a hidden one on the focus, for a screen reader.
    int row = OriginRow + (cursorShown ? ConsoleCursorRow : ConsoleFocusRow) - 1;
    int column = OriginColumn + (cursorShown ? ConsoleCursorColumn : ConsoleFocusColumn) - 1;
    bool cellsShown = ShownValid && std::memcmp(ShownVideo, VideoMemory, VideoBytes) == 0;
    if (cellsShown && CursorAtRow == row && CursorAtColumn == column && CursorShown == (cursorShown ? 1 : 0)) return;
    if (!cursorShown) SetCursorShown(false);
    for (int r = 0; r < ScreenRows; ++r) ComposeRow(r);
    std::memcpy(ShownVideo, VideoMemory, VideoBytes);
    ShownValid = true;
    MoveTo(row, column);
    SetCursorShown(cursorShown);
}

void PresentScreen() {
    ComposeScreen();
    if (OutputPending() > 0) FlushOutput();
}

bool TerminalTooSmall() { return Rows < ScreenRows || Columns < ScreenColumns; }
