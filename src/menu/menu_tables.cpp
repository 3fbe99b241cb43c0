// The menu tables and state, and the small readers of the label lists.
#include "menu/menu_tables.h"

#include <cassert>

MenuBarSlot BarSlots[MaxBarItems + 1];
PullDownSlot PullSlots[MaxPullItems + 1];
const uint8_t* MenuTextBase;
int16_t BarItemCount;
int16_t CurrentBarItem;
int16_t CurrentPullItem;
int16_t PullItemCount;
int16_t BarEndColumn;
int16_t BarLeftColumn;
int16_t BarTopRow;
uint16_t MenuCursorShape;

namespace {

// The limits the menu engine relies on, checked on the program's own texts when it is built:
// the tables hold 8 items, the bar fits on the row, every label has a hot key, and a pull-down
// fits both its save area (W + 2 <= 31) and the bar (W <= BarEndColumn - 2).
constexpr int ListCount(uint16_t offset) {
    int count = 0;
    for (; MenuTexts[offset] != 0; offset = uint16_t(offset + MenuTexts[offset] + 1)) ++count;
    return count;
}

constexpr bool ListLabelsHaveLetters(uint16_t offset) {
    for (; MenuTexts[offset] != 0; offset = uint16_t(offset + MenuTexts[offset] + 1)) {
        bool found = false;
        for (int i = 1; i <= MenuTexts[offset]; ++i)
            if (MenuTexts[offset + i] >= 'A' && MenuTexts[offset + i] <= 'Z') found = true;
        if (!found) return false;
    }
    return true;
}

constexpr int BarEndOf(uint16_t offset) {
    int column = 2;
    for (; MenuTexts[offset] != 0; offset = uint16_t(offset + MenuTexts[offset] + 1)) column += MenuTexts[offset];
    return column + 1;
}

constexpr bool PullDownFits(uint16_t offset) {
    int width = MenuTexts[offset];
    if (width > 29 || width > BarEndOf(MenuBarListOfs) - 2) return false;
    for (; MenuTexts[offset] != 0; offset = uint16_t(offset + MenuTexts[offset] + 1))
        if (MenuTexts[offset] > width) return false;
    return true;
}

constexpr uint16_t PullDownLists[] = {
    OpenPullDownListOfs,
    TestPullDownListOfs,
    ExitPullDownListOfs,
};

constexpr bool MenuTextsKeepLimits() {
    int bar = ListCount(MenuBarListOfs);
    if (bar < 1 || bar > MaxBarItems || !ListLabelsHaveLetters(MenuBarListOfs)) return false;
    if (BarEndOf(MenuBarListOfs) > 80) return false;
    for (uint16_t list : PullDownLists) {
        if (list == 0) return false;
        int count = ListCount(list);
        if (count < 1 || count > MaxPullItems || !ListLabelsHaveLetters(list) || !PullDownFits(list)) return false;
    }
    return true;
}
static_assert(MenuTextsKeepLimits(), "the menu texts break a limit of the menu engine");

}  // namespace

int LabelLength(uint16_t labelOfs) {
    assert(MenuTextBase != nullptr);
    return MenuTextBase[labelOfs];
}

const uint8_t* LabelText(uint16_t labelOfs) { return MenuTextBase + labelOfs + 1; }

uint8_t LabelChar(uint16_t labelOfs, int index) {
    assert(index >= 0 && index < LabelLength(labelOfs));
    return LabelText(labelOfs)[index];
}

uint16_t NextLabel(uint16_t labelOfs) { return uint16_t(labelOfs + LabelLength(labelOfs) + 1); }

uint8_t LabelHotKey(uint16_t labelOfs) {
    // The search stops at the label's end: DOS read on into the next bytes, but every label of
    // ours has a capital, and 0 can never equal a key the cycle compares (only A to Z are).
    for (int i = 0; i < LabelLength(labelOfs); ++i) {
        uint8_t c = LabelChar(labelOfs, i);
        if (c >= 'A' && c <= 'Z') return c;
    }
    return 0;
}

int LeadingBlanks(uint16_t labelOfs) {
    int count = 0;
    while (count < LabelLength(labelOfs) && LabelChar(labelOfs, count) == ' ') ++count;
    return count;
}
