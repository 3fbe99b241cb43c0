// The bar as StartMenuCycle draws it and as EndMenuCycle leaves it, and the layout's reading of
// other label lists.
#include <vector>

#include "menu_fixture.h"

namespace {

using MenuBarTest = MenuTest;

TEST_F(MenuBarTest, StartMenuCycleDrawsTheFramedBarWithOpenHighlighted) {
    SetCursorShape(0x0607);
    StartMenuCycle();

    EXPECT_EQ(ScreenText(1, 2, 22, 5),
              R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚═══════════════════╝.
......................
)");
    // Open's leading blanks keep the MenuBar attribute that was current; the first pass of a
    // cycle repaints them.
    EXPECT_EQ(AttributeText(1, 2, 22, 5, MenuLegend),
              R"(bbbbbbbbbbbbbbbbbbbbb.
bbbhhhhnnnnnnnnnnnnbb.
bbbbbbbbbbbbbbbbbbbbb.
......................
)");
    EXPECT_EQ(BarItemCount, 3);
    EXPECT_EQ(BarEndColumn, 21);
    EXPECT_EQ(CurrentBarItem, 1);
    EXPECT_EQ(CurrentPullItem, 0);
    EXPECT_EQ(PullItemCount, 0);
    EXPECT_EQ(MenuCursorShape, 0x0607);
    EXPECT_EQ(BiosGetCursorShape(), 0x2000);
}

TEST_F(MenuBarTest, SlotsFollowTheLabels) {
    StartMenuCycle();
    struct Expected {
        int item;
        uint8_t hotKey;
        int column;
        uint16_t listOfs;
        const char* label;
    };
    const Expected expected[] = {
        {1, 'O', 2, OpenPullDownListOfs, "  Open"},
        {2, 'T', 8, TestPullDownListOfs, "  Test"},
        {3, 'E', 14, ExitPullDownListOfs, "  Exit"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.item);
        const MenuBarSlot& slot = BarSlots[e.item];
        EXPECT_EQ(slot.HotKey, e.hotKey);
        EXPECT_EQ(slot.Column, e.column);
        EXPECT_EQ(slot.ListOfs, e.listOfs);
        EXPECT_NE(slot.ListOfs, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(LabelText(slot.LabelOfs)), size_t(LabelLength(slot.LabelOfs))),
                  e.label);
    }
}

TEST_F(MenuBarTest, EndMenuCycleLeavesEveryLabelPlainAndPutsTheCursorBack) {
    SetCursorShape(0x0607);
    StartMenuCycle();
    EndMenuCycle();

    EXPECT_EQ(ScreenText(1, 2, 22, 4),
              R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚═══════════════════╝.
)");
    EXPECT_EQ(AttributeText(1, 2, 22, 4, MenuLegend),
              R"(bbbbbbbbbbbbbbbbbbbbb.
bbbbbbbbbbbbbbbbbbbbb.
bbbbbbbbbbbbbbbbbbbbb.
)");
    EXPECT_EQ(BiosGetCursorShape(), 0x0607);
}

// Other texts, at the offsets the engine reads: the bar list starts at MenuBarListOfs.
std::vector<uint8_t> BarTexts(std::initializer_list<const char*> labels) {
    std::vector<uint8_t> area(MenuBarListOfs, 0);
    for (const char* label : labels) {
        area.push_back(uint8_t(std::strlen(label)));
        area.insert(area.end(), label, label + std::strlen(label));
    }
    area.push_back(0);
    return area;
}

TEST_F(MenuBarTest, TheLayoutFollowsOtherLabels) {
    // A label without leading blanks is highlighted whole; a label's first capital is its hot
    // key wherever it stands; the frame follows the labels' width.
    std::vector<uint8_t> area = BarTexts({"Test", "  eXit"});
    MenuTextBase = area.data();
    StartMenuCycle();

    EXPECT_EQ(ScreenText(1, 2, 14, 4),
              R"(╔═══════════╗.
║Test  eXit ║.
╚═══════════╝.
)");
    EXPECT_EQ(AttributeText(1, 2, 14, 4, MenuLegend),
              R"(bbbbbbbbbbbbb.
bhhhhnnnnnnbb.
bbbbbbbbbbbbb.
)");
    EXPECT_EQ(BarItemCount, 2);
    EXPECT_EQ(BarEndColumn, 13);
    EXPECT_EQ(BarSlots[1].HotKey, 'T');
    EXPECT_EQ(BarSlots[2].HotKey, 'X');
    EXPECT_EQ(BarSlots[2].Column, 6);
}

TEST_F(MenuBarTest, ALabelWithoutACapitalHasNoHotKey) {
    std::vector<uint8_t> area = BarTexts({"  Open", "  ok 1"});
    MenuTextBase = area.data();
    StartMenuCycle();
    EXPECT_EQ(BarSlots[1].HotKey, 'O');
    EXPECT_EQ(BarSlots[2].HotKey, 0);
}

TEST_F(MenuBarTest, TheFrameFollowsTheBarOrigin) {
    StartMenuCycle();
    FillRowsWithDots();
    BarLeftColumn = 3;
    BarTopRow = 5;
    DrawMenuBarFrame();
    EXPECT_EQ(ScreenText(1, 5, 23, 9),
              R"(.......................
..╔═════════════════╗..
..║.................║..
..╚═════════════════╝..
.......................
)");
}

}  // namespace
