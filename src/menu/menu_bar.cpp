// The menu bar: its layout from the label list, its frame, and its plain look between cycles.
#include "menu/menu_bar.h"

#include <cassert>

#include "input/key_reader.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "platform/console.h"

namespace {

constexpr int LabelRow = 3;     // the labels stand one row below the frame's top for the origin (1, 1)
constexpr int FirstColumn = 2;  // and one column to the right of its left side

// The mode a highlighted label takes on at its first non-blank character: the rest of it is
// highlighted, and MenuNormal is made current after its last character.
constexpr int HighlightUnderWay = 0;

// The pull-down list of each bar item; entry 0 is unused, items past the table have none.
constexpr uint16_t BarPullDownLists[] = {
    0,
    OpenPullDownListOfs,  // item 1
    TestPullDownListOfs,  // item 2
    ExitPullDownListOfs,  // item 3
};
constexpr int PullDownListsCount = int(sizeof BarPullDownLists / sizeof BarPullDownLists[0]);

void PutRun(uint8_t character, int count) {
    for (int i = 0; i < count; ++i) PutCell(character);
}

}  // namespace

void DrawBarLabel(uint16_t labelOfs, int mode) {
    for (int i = 0; i < LabelLength(labelOfs); ++i) {
        uint8_t c = LabelChar(labelOfs, i);
        if (mode == HighlightedLabel && c != ' ') {
            mode = HighlightUnderWay;
            CurrentAttribute = ColourScheme.MenuHighlight;
        }
        PutCell(c);
    }
    if (mode == HighlightUnderWay) CurrentAttribute = ColourScheme.MenuNormal;
}

int16_t LayOutMenuBar() {
    GotoCell(FirstColumn, LabelRow);
    CurrentAttribute = ColourScheme.MenuBar;
    int column = FirstColumn;
    int16_t count = 0;
    uint16_t label = MenuBarListOfs;
    // The tables hold 8 items; the texts are checked for that when the program is built.
    while (LabelLength(label) != 0 && count < MaxBarItems) {
        ++count;
        MenuBarSlot& slot = BarSlots[count];
        slot.Column = int16_t(column);
        slot.LabelOfs = label;
        slot.HotKey = LabelHotKey(label);
        DrawBarLabel(label, count == 1 ? HighlightedLabel : PlainLabel);
        column += LabelLength(label);
        label = NextLabel(label);
    }
    assert(LabelLength(label) == 0 && "more bar items than BarSlots holds");
    BarEndColumn = int16_t(column + 1);
    CurrentAttribute = ColourScheme.MenuBar;
    PutCell(' ');
    return count;
}

void DrawMenuBarFrame() {
    int inner = BarEndColumn - BarLeftColumn - 1;
    GotoCell(BarLeftColumn, BarTopRow + 1);
    PutCell(FrameTopLeft);
    PutRun(FrameHorizontal, inner);
    PutCell(FrameTopRight);
    GotoCell(BarLeftColumn, BarTopRow + 2);
    PutCell(FrameVertical);
    GotoCell(BarEndColumn, BarTopRow + 2);
    PutCell(FrameVertical);
    GotoCell(BarLeftColumn, BarTopRow + 3);
    PutCell(FrameBottomLeft);
    PutRun(FrameHorizontal, inner);
    PutCell(FrameBottomRight);
}

void AttachPullDowns() {
    for (int item = 1; item <= BarItemCount; ++item)
        BarSlots[item].ListOfs = item < PullDownListsCount ? BarPullDownLists[item] : 0;
}

void StartMenuCycle() {
    CurrentBarItem = 1;
    CurrentPullItem = 0;
    PullItemCount = 0;
    MenuCursorShape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    BarItemCount = LayOutMenuBar();
    DrawMenuBarFrame();
    AttachPullDowns();
}

void EndMenuCycle() {
    CurrentAttribute = ColourScheme.MenuBar;
    GotoCell(FirstColumn, LabelRow);
    PutRun(' ', BarEndColumn - FirstColumn);
    for (int item = 1; item <= BarItemCount; ++item) {
        GotoCell(BarSlots[item].Column, LabelRow);
        PutChars(LabelText(BarSlots[item].LabelOfs), LabelLength(BarSlots[item].LabelOfs));
    }
    SetCursorShape(MenuCursorShape);
}
