// Double-line boxes over the cell writer. Each row is saved just before it is drawn, top to
// bottom, and put back bottom row first; the frame uses the code page 437 double lines.
#include "screen/box_window.h"

#include <cassert>

#include "screen/colour_scheme.h"

Cell BoxSaveBuffer[21][81];
CountedString<74> BlankLine{};

namespace {

// A box lies wholly on the 80x25 screen and fits BoxSaveBuffer; callers pass fixed sizes.
[[maybe_unused]] bool BoxFits(int column, int row, int width, int height) {
    return width >= 2 && width <= 80 && height >= 2 && height <= 21 && column >= 1 && row >= 1 &&
           column + width - 1 <= 80 && row + height - 1 <= 25;
}

void PutRun(uint8_t character, int count) {
    for (int i = 0; i < count; ++i) PutCell(character);
}

}  // namespace

void OpenBox(int column, int row, int width, int height) {
    assert(BoxFits(column, row, width, height));
    int bottom = row + height - 1;

    GotoCell(column, row);
    CopyFromScreen(BoxSaveBuffer[0], width);
    CurrentAttribute = ColourScheme.Frame;
    PutCell(FrameTopLeft);
    PutRun(FrameHorizontal, width - 2);
    PutCell(FrameTopRight);

    for (int r = row + 1; r < bottom; ++r) {
        GotoCell(column, r);
        CopyFromScreen(BoxSaveBuffer[r - row], width);
        PutCell(FrameVertical);  // still in Frame: the previous row ended with it
        CurrentAttribute = ColourScheme.NormalText;
        PutRun(' ', width - 2);
        CurrentAttribute = ColourScheme.Frame;
        PutCell(FrameVertical);
    }

    GotoCell(column, bottom);
    CopyFromScreen(BoxSaveBuffer[height - 1], width);
    PutCell(FrameBottomLeft);
    PutRun(FrameHorizontal, width - 2);
    PutCell(FrameBottomRight);
}

void CloseBox(int column, int row, int width, int height) {
    assert(BoxFits(column, row, width, height));
    for (int r = row + height - 1; r >= row; --r) {
        GotoCell(column, r);
        CopyToScreen(BoxSaveBuffer[r - row], width);
    }
}

void ClearRows(int first, int last) {
    CurrentAttribute = ColourScheme.NormalText;
    for (int r = first; r <= last; ++r) {
        GotoCell(3, r);
        PutText(BlankLine);
    }
}
