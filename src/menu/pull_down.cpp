// Opening, drawing and closing a pull-down; its save area is its own, apart from the boxes'.
#include "menu/pull_down.h"

#include <cassert>

#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "platform/console.h"

int16_t PullLeftColumn;

namespace {

// Written by OpenPullDown, read by ClosePullDown; row 0 is screen row 4.
Cell PullDownSave[PullDownSaveRows][PullDownSaveCells];

constexpr int TopRow = 4;  // the bar frame's bottom line

}  // namespace

int16_t OpenPullDown(int16_t barItem) {
    uint16_t label = BarSlots[barItem].ListOfs;
    int16_t width = int16_t(LabelLength(label));
    // A saved row is W + 2 cells of 31, and the left side may not fall left of column 1; the
    // program's texts are checked for both when it is built.
    assert(width + 2 <= PullDownSaveCells && width <= BarEndColumn - 2);
    if (PullLeftColumn + width > BarEndColumn) PullLeftColumn = int16_t(BarEndColumn - width);
    const int16_t left = PullLeftColumn;

    GotoCell(left - 1, TopRow);
    CopyFromScreen(PullDownSave[0], width + 2);
    CurrentAttribute = ColourScheme.MenuBar;
    PutCell(left - 1 == 1 ? FrameTeeRight : FrameTeeDown);
    GotoCell(left + width, TopRow);
    PutCell(left + width == BarEndColumn ? FrameCross : FrameTeeDown);

    int16_t count = 0;
    while (LabelLength(label) != 0 && count < MaxPullItems) {
        ++count;
        GotoCell(left - 1, TopRow + count);
        CopyFromScreen(PullDownSave[count], width + 2);
        PutCell(FrameVertical);
        PullSlots[count].LabelOfs = label;
        PullSlots[count].HotKey = LabelHotKey(label);
        DrawPullItem(label, count, width, left, count == 1 ? HighlightedLabel : PlainLabel);
        CurrentAttribute = ColourScheme.MenuBar;
        PutCell(FrameVertical);
        label = NextLabel(label);
    }
    assert(LabelLength(label) == 0 && "more pull-down items than PullSlots holds");
    PullItemCount = count;

    GotoCell(left - 1, TopRow + count + 1);
    CopyFromScreen(PullDownSave[count + 1], width + 2);
    PutCell(FrameBottomLeft);
    for (int i = 0; i < width; ++i) PutCell(FrameHorizontal);
    PutCell(FrameBottomRight);
    CurrentPullItem = 1;
    return width;
}

void DrawPullItem(uint16_t labelOfs, int16_t item, int16_t width, int16_t leftColumn, int mode) {
    GotoCell(leftColumn, TopRow + item);
    CurrentAttribute = mode == HighlightedLabel ? ColourScheme.MenuHighlight : ColourScheme.MenuNormal;
    PutChars(LabelText(labelOfs), LabelLength(labelOfs));
    for (int i = LabelLength(labelOfs); i < width; ++i) PutCell(' ');
    CurrentAttribute = ColourScheme.MenuNormal;
    if (mode == HighlightedLabel) MarkFocus(leftColumn + LeadingBlanks(labelOfs), TopRow + item);
}

void ClosePullDown(int16_t leftColumn, int16_t width) {
    if (PullItemCount != 0) {
        for (int k = 0; k <= PullItemCount + 1; ++k) {
            GotoCell(leftColumn - 1, TopRow + k);
            CopyToScreen(PullDownSave[k], width + 2);
        }
    }
    PullItemCount = 0;
}
