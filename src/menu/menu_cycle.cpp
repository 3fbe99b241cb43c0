// The menu cycle: bar passes and pull-down passes over the tables of the menu bar, and the
// table that maps a chosen pair to its command.
#include "menu/menu_cycle.h"

#include "input/key_reader.h"
#include "menu/menu_bar.h"
#include "menu/pull_down.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "platform/console.h"
#include "messages/exit_program.h"
#include "vocab/test_chooser.h"
#include "vocab/test_run.h"

namespace {

// The values of PendingPasses: how many bar passes still act on the key they already have
// instead of reading one. Their numbers matter, since each such pass counts down by one.
// Nothing pending: the next bar pass reads a key.
constexpr int16_t NoPassPending = 0;
// The pass that counted down to 1 opens the selected item's pull-down without a key, as Enter
// would; for an item without one, the next pass counts down to 0 and acts on no key.
constexpr int16_t PassOpensPullDown = 1;
// Set by a bar hot key, or counted down to from 3: the pass ends on NoKey and opens nothing, so
// the newly selected item is only highlighted.
constexpr int16_t PassSelectsOnly = 2;
// Set by Left or Right in a pull-down, which closes it: the next bar pass moves along the bar by
// that same key, and the pass after it opens the neighbour's pull-down.
constexpr int16_t PassRepeatsKey = 3;

int16_t PendingPasses;  // one of the values above; set by the bar and pull-down passes, read by the bar pass
uint8_t MenuKey;        // the key being acted on, upper-cased; set by the passes, read by MenuCycle
int16_t PullWidth;      // W of the open pull-down, kept for the rest of the cycle; set by the bar pass

constexpr int LabelRow = 3;

enum class MenuCommand : uint8_t { Open, Test, Exit };

struct DispatchEntry {
    int16_t barItem;
    int16_t pullItem;
    MenuCommand command;
};

constexpr DispatchEntry DispatchTable[] = {
    {1, 1, MenuCommand::Open},
    {2, 1, MenuCommand::Test},
    {3, 1, MenuCommand::Exit},
};

void Dispatch(int16_t barItem, int16_t pullItem) {
    for (const DispatchEntry& entry : DispatchTable) {
        if (entry.barItem != barItem || entry.pullItem != pullItem) continue;
        switch (entry.command) {
            case MenuCommand::Open: OpenTest(); break;
            case MenuCommand::Test: RunTest(); break;
            case MenuCommand::Exit: ExitProgram();
        }
        return;
    }
}

// The key upper-cased. A typed 255 arrives as 0 (ReadKeyCode folds it), so it acts like any
// other unused key instead of passing for NoKey and leaving a pull-down open but abandoned.
uint8_t ReadMenuKey() {
    uint8_t key = ReadKeyCode();
    return key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key;
}

bool IsLetter(uint8_t key) { return key >= 'A' && key <= 'Z'; }

// Runs pull-down passes until one leaves the pull-down: NoKey (after Esc), Enter (after the
// dispatch), Left or Right.
void RunPullDownPasses() {
    for (;;) {
        int16_t before = CurrentPullItem;
        MenuKey = ReadMenuKey();
        DrawPullItem(PullSlots[before].LabelOfs, before, PullWidth, PullLeftColumn, PlainLabel);
        if (MenuKey == KeyDown) {
            ++CurrentPullItem;
        } else if (MenuKey == KeyUp) {
            --CurrentPullItem;
        } else if (MenuKey == KeyLeft || MenuKey == KeyRight) {
            PendingPasses = PassRepeatsKey;
            ClosePullDown(PullLeftColumn, PullWidth);
        } else if (MenuKey == KeyEsc) {
            ClosePullDown(PullLeftColumn, PullWidth);
            CurrentPullItem = 0;
            PendingPasses = NoPassPending;
            MenuKey = NoKey;
        } else if (IsLetter(MenuKey)) {
            for (int16_t item = 1; item <= PullItemCount; ++item) {
                if (PullSlots[item].HotKey == MenuKey) {
                    CurrentPullItem = item;
                    MenuKey = KeyEnter;
                    break;
                }
            }
        }
        if (!InSet(NoRedrawKeys, MenuKey)) {
            if (CurrentPullItem > PullItemCount) CurrentPullItem = 1;
            else if (CurrentPullItem == 0) CurrentPullItem = PullItemCount;
            DrawPullItem(PullSlots[CurrentPullItem].LabelOfs, CurrentPullItem, PullWidth, PullLeftColumn,
                         HighlightedLabel);
        }
        if (MenuKey == KeyEnter) Dispatch(CurrentBarItem, CurrentPullItem);
        DrawStatusLine();
        if (MenuKey == NoKey || MenuKey == KeyEnter || MenuKey == KeyLeft || MenuKey == KeyRight) return;
    }
}

// One bar pass; returns true when it ends the cycle (the key is Enter or Esc at its end).
bool RunBarPass() {
    const MenuBarSlot& slot = BarSlots[CurrentBarItem];
    GotoCell(slot.Column, LabelRow);
    CurrentAttribute = ColourScheme.MenuNormal;
    PullLeftColumn = slot.Column;
    for (int i = 0; i < LeadingBlanks(slot.LabelOfs); ++i) {
        PutCell(' ');
        ++PullLeftColumn;
    }

    MarkFocus(PullLeftColumn, LabelRow);
    if (PendingPasses == NoPassPending) MenuKey = ReadMenuKey();
    else --PendingPasses;

    GotoCell(slot.Column, LabelRow);
    DrawBarLabel(slot.LabelOfs, PlainLabel);

    if (MenuKey == KeyLeft) {
        --CurrentBarItem;
    } else if (MenuKey == KeyRight) {
        ++CurrentBarItem;
    } else if (IsLetter(MenuKey)) {
        for (int16_t item = 1; item <= BarItemCount; ++item) {
            if (BarSlots[item].HotKey == MenuKey) {
                CurrentBarItem = item;
                PendingPasses = PassSelectsOnly;
                MenuKey = NoKey;
                break;
            }
        }
    }
    if (CurrentBarItem > BarItemCount) CurrentBarItem = 1;
    else if (CurrentBarItem == 0) CurrentBarItem = BarItemCount;

    const MenuBarSlot& selected = BarSlots[CurrentBarItem];
    GotoCell(selected.Column, LabelRow);
    DrawBarLabel(selected.LabelOfs, HighlightedLabel);
    MarkFocus(selected.Column + LeadingBlanks(selected.LabelOfs), LabelRow);

    // The pass that moved the selection, or counted down to PassSelectsOnly, acts on nothing more;
    // the pull-down opens only on a pass that kept the selection, so PullLeftColumn above is its own.
    if (PendingPasses == PassSelectsOnly) MenuKey = NoKey;
    if (selected.ListOfs != 0 && (MenuKey == KeyEnter || PendingPasses == PassOpensPullDown)) {
        PullWidth = OpenPullDown(CurrentBarItem);
        RunPullDownPasses();
    }
    return MenuKey == KeyEnter || MenuKey == KeyEsc;
}

}  // namespace

void MenuCycle() {
    DrawClock();
    StartMenuCycle();
    PendingPasses = NoPassPending;
    PullWidth = 0;
    while (!RunBarPass()) {
    }
    if (MenuKey == KeyEnter) ClosePullDown(PullLeftColumn, PullWidth);
    EndMenuCycle();
}
