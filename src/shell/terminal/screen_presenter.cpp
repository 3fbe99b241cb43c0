#include "shell/terminal/screen_presenter.h"

#include <cstdio>

#include "shell/console.h"
#include "text/cp437.h"
#include "shell/terminal/glyph_map.h"
#include "shell/terminal/ncurses_wide.h"
#include "shell/terminal/text_console.h"

namespace {

bool UnicodeGlyphs = true;  // set by PrepareScreenPresenter, read by the screen presenter

struct AttributeStyle {
    attr_t attributes;
    short pair;
    bool hidden;
};

AttributeStyle AttributeStyles[256];  // set by PrepareScreenPresenter, read by DrawVideoMemory
cchar_t RowCells[ScreenColumns];      // filled and sent row by row by DrawVideoMemory
int ShownLines = -1;                  // the terminal size last drawn for; -1 forces a full repaint
int ShownColumns = -1;

attr_t CursesAttributes(const CellLook& look) {
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.underline) attributes |= A_UNDERLINE;
    return attributes;
}

void DrawVideoMemory() {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            int offset = (row * ScreenColumns + column) * 2;
            uint8_t code = VideoMemory[offset];
            const AttributeStyle& style = AttributeStyles[VideoMemory[offset + 1]];
            wchar_t glyph[2] = {L' ', 0};
            attr_t attributes = style.attributes;
            if (!style.hidden && UnicodeGlyphs) {
                glyph[0] = wchar_t(Cp437ToUnicode(code));
            } else if (!style.hidden) {
                FallbackGlyph standIn = FallbackGlyphOf(code);
                glyph[0] = wchar_t(standIn.character);
                if (standIn.alternateSet) attributes |= A_ALTCHARSET;
            }
            // The pair goes in its own argument: COLOR_PAIR() in the attributes holds only 8 bits.
            setcchar(&RowCells[column], glyph, attributes, style.pair, nullptr);
        }
        // One call per row: it neither wraps nor moves the cursor, so the bottom-right cell is
        // drawn like any other (a single cell written there reports an error).
        mvadd_wchnstr(row, 0, RowCells, ScreenColumns);
    }
    move(ConsoleCursorRow - 1, ConsoleCursorColumn - 1);
    curs_set(CursorHidden() ? 0 : 1);
}

void DrawSizeNotice() {
    char notice[96];
    std::snprintf(notice, sizeof notice, "Please make the terminal at least %d x %d (now %d x %d)",
                  ScreenColumns, ScreenRows, COLS, LINES);
    erase();
    mvaddnstr(0, 0, notice, COLS);
    curs_set(0);
}

}  // namespace

void PrepareScreenPresenter(ColourDepth depth, bool unicodeGlyphs) {
    UnicodeGlyphs = unicodeGlyphs;
    // With 8 colours pair 0 must be light grey on black, not the terminal's own colours.
    if (depth == EightColours) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int attribute = 0; attribute < 256; ++attribute) {
        CellLook look = LookOfAttribute(uint8_t(attribute), depth);
        int pair = ColourPairOfLook(look, depth);
        if (pair > 0) init_pair(short(pair), short(look.foreground), short(look.background));
        AttributeStyles[attribute] = {CursesAttributes(look), short(pair), look.hidden};
    }
    RepaintWholeScreen();
}

void PresentScreen() {
    // A resize noticed inside refresh changes LINES and COLS; then draw once more at the new size.
    for (int pass = 0; pass < 2; ++pass) {
        if (LINES != ShownLines || COLS != ShownColumns) {
            clear();
            ShownLines = LINES;
            ShownColumns = COLS;
        }
        if (TerminalTooSmall()) {
            DrawSizeNotice();
        } else {
            DrawVideoMemory();
        }
        refresh();
        if (LINES == ShownLines && COLS == ShownColumns) return;
    }
}

void RepaintWholeScreen() {
    ShownLines = -1;
    ShownColumns = -1;
}

bool TerminalTooSmall() { return LINES < ScreenRows || COLS < ScreenColumns; }
