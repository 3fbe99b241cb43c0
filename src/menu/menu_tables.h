#pragma once
// The menu texts as one constant byte area, the two slot tables built from them and the menu's
// state. Labels and lists are named by their 16-bit offset from MenuTextBase; offset 0 in a
// slot's ListOfs means "no pull-down", so no list starts there.
#include <cstdint>

// The four lists back to back: each label is a length byte and its characters, each list ends
// with a length byte of 0. Byte 0 is a spare 0 so that no list starts at offset 0.
inline constexpr uint8_t MenuTexts[] = {
    0,                              // spare: offset 0 means "no pull-down"
    6, ' ', ' ', 'O', 'p', 'e', 'n',  // MenuBarList
    6, ' ', ' ', 'T', 'e', 's', 't',
    6, ' ', ' ', 'E', 'x', 'i', 't',
    0,
    6, ' ', ' ', 'O', 'p', 'e', 'n',  // OpenPullDownList
    0,
    6, ' ', ' ', 'T', 'e', 's', 't',  // TestPullDownList
    0,
    6, ' ', ' ', 'E', 'x', 'i', 't',  // ExitPullDownList
    0,
};

// The offset just past the end byte of the list that starts at offset.
constexpr uint16_t MenuListEnd(uint16_t offset) {
    while (MenuTexts[offset] != 0) offset = uint16_t(offset + MenuTexts[offset] + 1);
    return uint16_t(offset + 1);
}

constexpr uint16_t MenuBarListOfs = 1;
constexpr uint16_t OpenPullDownListOfs = MenuListEnd(MenuBarListOfs);
constexpr uint16_t TestPullDownListOfs = MenuListEnd(OpenPullDownListOfs);
constexpr uint16_t ExitPullDownListOfs = MenuListEnd(TestPullDownListOfs);
static_assert(MenuListEnd(ExitPullDownListOfs) == sizeof MenuTexts, "the lists fill the area");

// How DrawBarLabel and DrawPullItem show a label: the selected one highlighted, the others plain.
// Every mode from 2 up is plain, so a caller may pass an item number and get item 1 highlighted.
constexpr int HighlightedLabel = 1;
constexpr int PlainLabel = 2;

constexpr int MaxBarItems = 8;   // room in BarSlots
constexpr int MaxPullItems = 8;  // room in PullSlots

struct MenuBarSlot {
    uint8_t HotKey;     // the label's first letter A to Z; 0 when it has none
    int16_t Column;     // where the label's first character, blanks included, stands on row 3
    uint16_t LabelOfs;  // offset of the label
    uint16_t ListOfs;   // offset of the item's pull-down list, 0 for none
};

struct PullDownSlot {
    uint8_t HotKey;     // found as for a bar label
    uint16_t LabelOfs;  // offset of the label
};

// Entry 0 of both tables is unused: items count from 1.
extern MenuBarSlot BarSlots[MaxBarItems + 1];    // set by LayOutMenuBar and AttachPullDowns, read by the cycle
extern PullDownSlot PullSlots[MaxPullItems + 1];  // set by OpenPullDown, read by the pull-down passes

extern const uint8_t* MenuTextBase;  // set by StartUp to MenuTexts (tests may point it elsewhere), read by the menu
extern int16_t BarItemCount;         // set by StartMenuCycle, read by the cycle and EndMenuCycle
extern int16_t CurrentBarItem;       // 1 at cycle start (StartMenuCycle); moved by the bar passes
extern int16_t CurrentPullItem;      // 0 at cycle start; set by OpenPullDown and the pull-down passes
extern int16_t PullItemCount;        // 0 = no pull-down open; set by StartMenuCycle, OpenPullDown and ClosePullDown
extern int16_t BarEndColumn;         // column of the bar frame's right side; set by LayOutMenuBar, read by the frame and OpenPullDown
extern int16_t BarLeftColumn;        // origin of the bar frame; set by StartUp, read by DrawMenuBarFrame
extern int16_t BarTopRow;            // set by StartUp, read by DrawMenuBarFrame
extern uint16_t MenuCursorShape;     // set by StartMenuCycle, read by EndMenuCycle

// The length byte of the label at offset.
int LabelLength(uint16_t labelOfs);

// The label's characters, as many as its length byte says.
const uint8_t* LabelText(uint16_t labelOfs);

// The label's character at index (from 0).
uint8_t LabelChar(uint16_t labelOfs, int index);

// The offset of the label that follows the one at offset in its list.
uint16_t NextLabel(uint16_t labelOfs);

// The label's first character that is a capital A to Z, or 0 when it has none.
uint8_t LabelHotKey(uint16_t labelOfs);

// How many characters of the label are blanks before its first other character.
int LeadingBlanks(uint16_t labelOfs);
