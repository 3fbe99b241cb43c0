// The menu cycle: moving on the bar and in a pull-down, hot keys, keys that nothing uses, the
// pull-downs' look and what they leave behind, and the dispatch of the three commands.
#include <algorithm>
#include <vector>

#include "menu_fixture.h"

namespace {

using MenuCycleTest = MenuTest;

// These arrive as one byte, the letter's place in the alphabet (D is 4, X is 24), while an arrow
// key takes two entries in the key lists below: a 0 and then its scan code.
constexpr int CtrlD = 4, CtrlE = 5, CtrlS = 19, CtrlX = 24;

// item counts from 1, as CurrentBarItem does. labelAttributes has one MenuLegend letter per column
// and no newline; the test appends the one that AttributeText puts after a row.
struct BarCase {
    const char* name;
    std::vector<int> keys;
    int item;
    const char* labelAttributes;  // row 3, columns 1 to 21
};

TEST_F(MenuCycleTest, LeftAndRightMoveAlongTheBarWithWrapAround) {
    // The labels are six characters wide and start at columns 2, 8 and 14. Their two leading
    // blanks stay normal, so the highlight covers columns 4 to 7 for Open, 10 to 13 for Test and
    // 16 to 19 for Exit.
    const BarCase cases[] = {
        {"no key yet", {}, 1, "bnnhhhhnnnnnnnnnnnnbb"},
        {"Right", {0, ScanRight}, 2, "bnnnnnnnnhhhhnnnnnnbb"},
        {"Right twice", {0, ScanRight, 0, ScanRight}, 3, "bnnnnnnnnnnnnnnhhhhbb"},
        {"Right past Exit", {0, ScanRight, 0, ScanRight, 0, ScanRight}, 1, "bnnhhhhnnnnnnnnnnnnbb"},
        {"Left past Open", {0, ScanLeft}, 3, "bnnnnnnnnnnnnnnhhhhbb"},
        {"Left then Right", {0, ScanLeft, 0, ScanRight}, 1, "bnnhhhhnnnnnnnnnnnnbb"},
        {"Ctrl+D is Right", {CtrlD}, 2, "bnnnnnnnnhhhhnnnnnnbb"},
        {"Ctrl+S is Left", {CtrlS}, 3, "bnnnnnnnnnnnnnnhhhhbb"},
        {"Up and Down do nothing on the bar", {0, ScanUp, 0, ScanDown, CtrlE, CtrlX}, 1, "bnnhhhhnnnnnnnnnnnnbb"},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMenuWorld();
        // RunUntilWait takes an initializer list, which a vector cannot become, so the keys are
        // queued one by one first. The empty call that follows adds just the break key behind
        // them.
        for (int key : c.keys) FakeKeys({key});
        RunUntilWait({});
        EXPECT_EQ(CurrentBarItem, c.item);
        EXPECT_EQ(PullItemCount, 0);
        EXPECT_EQ(AttributeText(1, 3, 21, 3, MenuLegend), std::string(c.labelAttributes) + "\n");
        EXPECT_EQ(ScreenText(1, 3, 21, 3), "║  Open  Test  Exit ║\n");
    }
}

TEST_F(MenuCycleTest, ABarHotKeyInEitherCaseSelectsItsItemAndOpensThePullDown) {
    struct HotKeyCase {
        int key;
        int item;
        int leftColumn;
    };
    // The left column is the label's column plus its two leading blanks: 2 + 2 = 4 for Open and 8
    // + 2 = 10 for Test. Exit would get 14 + 2 = 16 but is moved one column left.
    const HotKeyCase cases[] = {
        {'O', 1, 4}, {'o', 1, 4}, {'T', 2, 10}, {'t', 2, 10}, {'E', 3, 15}, {'e', 3, 15},
    };
    for (const HotKeyCase& c : cases) {
        SCOPED_TRACE(char(c.key));
        ResetMenuWorld();
        RunUntilWait({c.key});
        EXPECT_EQ(CurrentBarItem, c.item);
        EXPECT_EQ(PullItemCount, 1);
        EXPECT_EQ(CurrentPullItem, 1);
        EXPECT_EQ(PullLeftColumn, c.leftColumn);
        // PullLeftColumn is the first column inside the frame, so the cell there is the label's
        // leading blank, and the side (186, the double vertical line) stands one column before it.
        // Row 5 is the first item's row.
        EXPECT_EQ(CellCharacter(c.leftColumn, 5), ' ');
        EXPECT_EQ(CellCharacter(c.leftColumn - 1, 5), 186);
    }
}

TEST_F(MenuCycleTest, TOnTheBarOpensTheTestPullDown) {
    RunUntilWait({'T'});
    // The pull-down has no top edge of its own: its sides, at columns 9 and 16, hang from the
    // bar's bottom line in row 4 by tees. Column 22 is included to show that nothing is written
    // beyond the bar.
    EXPECT_EQ(ScreenText(1, 2, 22, 7),
              R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚═══════╦══════╦════╝.
........║  Test║......
........╚══════╝......
......................
)");
    // In a pull-down the highlight covers the whole item, leading blanks included; on the bar it
    // leaves them out.
    EXPECT_EQ(AttributeText(1, 2, 22, 7, MenuLegend),
              R"(bbbbbbbbbbbbbbbbbbbbb.
bnnnnnnnnhhhhnnnnnnbb.
bbbbbbbbbbbbbbbbbbbbb.
........bhhhhhhb......
........bbbbbbbb......
......................
)");
}

TEST_F(MenuCycleTest, TAgainRunsTheTestCommandWhichAsksForATestFirst) {
    FakeRecordScreens(true);
    // The first T opens the pull-down and the second chooses its item. ResetMenuWorld has set
    // TestLoaded to false, which is the state this message is about.
    RunUntilWait({'T', 't'});
    // The message waits for Esc over the status line, with the pull-down still open below it.
    EXPECT_EQ(ScreenText(1, 1, 80, 1), "No file opened yet. Use Open/Open first - press ESC\n");
    EXPECT_EQ(ScreenText(1, 4, 22, 6),
              R"(╚═══════╦══════╦════╝.
........║  Test║......
........╚══════╝......
)");
    // This has to be an ASSERT: with no tones recorded, back() on the next line would have no
    // element to return.
    ASSERT_FALSE(FakeTones().empty());
    EXPECT_EQ(FakeTones().back().hertz, 440);
}

TEST_F(MenuCycleTest, AfterACommandTheStatusLineAndTheCellsUnderThePullDownComeBack) {
    const std::string statusRow = ScreenRow(1);
    // A cycle that is left at once gives the reference: the bar drawn with plain labels and
    // nothing opened.
    RunCycle({Esc});
    const std::string plain = VideoRows(2, 24);

    ResetMenuWorld();
    // No third Esc is queued, because the cycle ends by itself once a command has run; RunCycle
    // would otherwise report a key left over.
    RunCycle({'T', 'T', Esc});  // the second Esc answers message 105
    EXPECT_EQ(ScreenRow(1), statusRow);
    EXPECT_EQ(VideoRows(2, 24), plain);
    EXPECT_EQ(PullItemCount, 0);
}

TEST_F(MenuCycleTest, RightInExitsPullDownOpensOpensAndLeftGoesBack) {
    const char* exitOpen = R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚════════════╦══════╬.
.............║  Exit║.
.............╚══════╝.
)";
    const char* exitAttributes = R"(bbbbbbbbbbbbbbbbbbbbb.
bnnnnnnnnnnnnnnhhhhbb.
bbbbbbbbbbbbbbbbbbbbb.
.............bhhhhhhb.
.............bbbbbbbb.
)";
    const char* openOpen = R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚═╦══════╦══════════╝.
..║  Open║............
..╚══════╝............
)";
    const char* openAttributes = R"(bbbbbbbbbbbbbbbbbbbbb.
bnnhhhhnnnnnnnnnnnnbb.
bbbbbbbbbbbbbbbbbbbbb.
..bhhhhhhb............
..bbbbbbbb............
)";

    // Exit's pull-down would end at column 22, so it moves one column left to end on the frame.
    RunUntilWait({'E'});
    EXPECT_EQ(ScreenText(1, 2, 22, 6), exitOpen);
    EXPECT_EQ(AttributeText(1, 2, 22, 6, MenuLegend), exitAttributes);
    EXPECT_EQ(PullLeftColumn, 15);

    // RunUntilWait stops a cycle by an exception and leaves its pull-down on the screen, so each
    // key sequence starts from a fresh world.
    ResetMenuWorld();
    // Moving sideways with a pull-down open opens the neighbour's at once, without Enter. Right
    // from item 3 wraps to item 1.
    RunUntilWait({'E', 0, ScanRight});
    EXPECT_EQ(ScreenText(1, 2, 22, 6), openOpen);
    EXPECT_EQ(AttributeText(1, 2, 22, 6, MenuLegend), openAttributes);
    EXPECT_EQ(CurrentBarItem, 1);

    ResetMenuWorld();
    RunUntilWait({'E', 0, ScanRight, 0, ScanLeft});
    EXPECT_EQ(ScreenText(1, 2, 22, 6), exitOpen);
    EXPECT_EQ(AttributeText(1, 2, 22, 6, MenuLegend), exitAttributes);
    EXPECT_EQ(CurrentBarItem, 3);

    ResetMenuWorld();
    RunUntilWait({Enter, CtrlS});  // Ctrl+S in a pull-down is Left too
    EXPECT_EQ(ScreenText(1, 2, 22, 6), exitOpen);
    EXPECT_EQ(CurrentBarItem, 3);
}

TEST_F(MenuCycleTest, EscClosesThePullDownAndASecondEscEndsTheCycle) {
    // The break arrives after the first Esc, so what is checked is the bar waiting for a key with
    // Test still selected.
    RunUntilWait({0, ScanRight, Enter, Esc});
    EXPECT_EQ(CurrentBarItem, 2);
    EXPECT_EQ(PullItemCount, 0);
    EXPECT_EQ(CurrentPullItem, 0);
    EXPECT_EQ(ScreenText(1, 2, 22, 6),
              R"(╔═══════════════════╗.
║  Open  Test  Exit ║.
╚═══════════════════╝.
......................
......................
)");
    EXPECT_EQ(AttributeText(1, 3, 21, 3, MenuLegend), "bnnnnnnnnhhhhnnnnnnbb\n");

    ResetMenuWorld();
    RunCycle({0, ScanRight, Enter, Esc, Esc});
    EXPECT_EQ(AttributeText(1, 2, 21, 4, MenuLegend),
              R"(bbbbbbbbbbbbbbbbbbbbb
bbbbbbbbbbbbbbbbbbbbb
bbbbbbbbbbbbbbbbbbbbb
)");

    // The next cycle starts again with Open selected.
    RunUntilWait({});
    // There was no reset after the cycle that ended on Test, so the return to item 1 is the
    // cycle's own doing.
    EXPECT_EQ(CurrentBarItem, 1);
    EXPECT_EQ(AttributeText(1, 3, 21, 3, MenuLegend), "bnnhhhhnnnnnnnnnnnnbb\n");
}

TEST_F(MenuCycleTest, EveryWayOutPutsBackTheCellsUnderThePullDownExactly) {
    struct WayOut {
        const char* name;
        std::vector<int> keys;
    };
    // Each list has to end its cycle with no key to spare. Esc is needed twice to leave a
    // pull-down and then the bar; after a command, the one Esc answers the message or leaves the
    // list of tests.
    const WayOut ways[] = {
        {"Esc in Open's", {Enter, Esc, Esc}},
        {"Esc in Exit's, moved left", {'E', Esc, Esc}},
        {"Right from Exit's to Open's", {'E', 0, ScanRight, Esc, Esc}},
        {"Left from Open's to Exit's", {'O', CtrlS, Esc, Esc}},
        {"Up and Down in Test's", {'T', 0, ScanUp, 0, ScanDown, Esc, Esc}},
        {"the Test command", {'T', Enter, Esc}},
        {"the Open command, cancelled", {Enter, Enter, Esc}},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        ResetMenuWorld();
        FillRowsWithMixedCells();
        // The bar itself overwrites part of the pattern, so the reference is taken after a cycle
        // that opens nothing. Any difference later then comes from a pull-down or a command.
        RunCycle({Esc});
        const std::string before = VideoRows(2, 24);

        for (int key : way.keys) FakeKeys({key});
        // The keys came from a vector, so MenuCycle is called directly, and the next line repeats
        // the check RunCycle would make.
        MenuCycle();
        EXPECT_EQ(FakeKeysLeft(), 0);
        EXPECT_EQ(VideoRows(2, 24), before);
        EXPECT_EQ(PullItemCount, 0);
    }
}

TEST_F(MenuCycleTest, KeysThatNoStateUsesChangeNothing) {
    struct Unused {
        const char* name;
        std::vector<int> keys;
    };
    const Unused keys[] = {
        {"F1", {0, ScanF1}},
        {"F10", {0, ScanF10}},
        {"Home", {0, ScanHome}},
        {"PgDn", {0, ScanPgDn}},
        {"Del", {0, ScanDel}},
        {"a letter without a hot key", {'Q'}},
        {"the same in small", {'q'}},
        {"a digit", {'1'}},
        {"a typed 255", {255}},
        {"Backspace", {8}},
    };
    // On the bar, with the selection on Test, and in Test's pull-down.
    for (const std::vector<int>& lead : {std::vector<int>{0, ScanRight}, std::vector<int>{'T'}}) {
        // The lead keys alone give the reference screen; each unused key is then tried behind the
        // same lead in a fresh world.
        ResetMenuWorld();
        for (int key : lead) FakeKeys({key});
        RunUntilWait({});
        const std::string untouched = VideoRows(1, 25);
        const int pullItems = PullItemCount;

        for (const Unused& unused : keys) {
            SCOPED_TRACE(unused.name);
            ResetMenuWorld();
            for (int key : lead) FakeKeys({key});
            for (int key : unused.keys) FakeKeys({key});
            RunUntilWait({});
            EXPECT_EQ(VideoRows(1, 25), untouched);
            EXPECT_EQ(CurrentBarItem, 2);
            EXPECT_EQ(PullItemCount, pullItems);
            // One value serves both states: with no pull-down the count and the selected item are
            // both 0, and in Test's one-item pull-down both are 1.
            EXPECT_EQ(CurrentPullItem, pullItems);
        }
    }
}

TEST_F(MenuCycleTest, EveryKeyThatAPullDownTakesRedrawsTheStatusLine) {
    const std::string statusRow = ScreenRow(1);
    // Writes the characters of row 1 and keeps their attributes, as a cell is a character byte
    // followed by an attribute byte. It must run after ResetMenuWorld, which draws the status
    // line.
    auto dotRowOne = [] {
        for (int column = 1; column <= 80; ++column) VideoMemory[(column - 1) * 2] = '.';
    };
    dotRowOne();
    RunUntilWait({'T'});
    EXPECT_EQ(ScreenRow(1), std::string(80, '.'));  // the bar and the opening leave row 1 alone

    ResetMenuWorld();
    dotRowOne();
    RunUntilWait({'T', 0, ScanDown});
    // The status text is padded to 76 characters, so a redraw covers columns 1 to 76 and the dots
    // in 77 to 80 stay. Down counts as a taken key even though a single item leaves it nowhere to
    // go.
    EXPECT_EQ(ScreenRow(1), statusRow.substr(0, 76) + "....");
}

TEST_F(MenuCycleTest, UpAndDownInAOneItemPullDownKeepItSelected) {
    RunUntilWait({'T'});
    const std::string open = VideoRows(1, 25);
    for (const std::vector<int>& moves :
         {std::vector<int>{0, ScanUp}, std::vector<int>{0, ScanDown}, std::vector<int>{CtrlE}, std::vector<int>{CtrlX}}) {
        ResetMenuWorld();
        FakeKeys({'T'});
        for (int key : moves) FakeKeys({key});
        RunUntilWait({});
        EXPECT_EQ(CurrentPullItem, 1);
        EXPECT_EQ(VideoRows(1, 25), open);
    }
}

// Texts with a pull-down of three items under Open, at the offsets the engine reads. Only Open's
// pull-down is opened with them: Test's and Exit's offsets now fall inside this longer list.
class ThreeItemPullDownTest : public MenuTest {
  protected:
    // Call this after ResetMenuWorld, which points MenuTextBase back at the program's own texts.
    void UseThreeItems() {
        // Copying everything before Open's list keeps the bar list at its offset. Each label is
        // then stored as a length byte and its characters, and a zero length ends the list.
        area.assign(MenuTexts, MenuTexts + OpenPullDownListOfs);
        for (const char* label : {"  Alfa", "  Bo", "  Coda"}) {
            area.push_back(uint8_t(std::strlen(label)));
            area.insert(area.end(), label, label + std::strlen(label));
        }
        area.push_back(0);
        // Taken after the last push_back, since a growing vector may move its bytes. area is a
        // member so that it outlives this call while the menu reads from it.
        MenuTextBase = area.data();
    }
    std::vector<uint8_t> area;
};

TEST_F(ThreeItemPullDownTest, UpAndDownMoveWithWrapAround) {
    struct Move {
        const char* name;
        std::vector<int> keys;
        int item;
    };
    const Move moves[] = {
        {"Down", {0, ScanDown}, 2},
        {"Down twice", {0, ScanDown, 0, ScanDown}, 3},
        {"Down past the last", {0, ScanDown, 0, ScanDown, 0, ScanDown}, 1},
        {"Up past the first", {0, ScanUp}, 3},
        {"Up then Down", {0, ScanUp, 0, ScanDown}, 1},
        {"Ctrl+X is Down", {CtrlX}, 2},
        {"Ctrl+E is Up", {CtrlE}, 3},
        {"a letter no item has", {'Z'}, 1},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        ResetMenuWorld();
        UseThreeItems();
        // Enter on the bar opens the pull-down of Open, the item selected when a cycle starts.
        FakeKeys({Enter});
        for (int key : move.keys) FakeKeys({key});
        RunUntilWait({});
        EXPECT_EQ(CurrentPullItem, move.item);
        EXPECT_EQ(PullItemCount, 3);
        // Item 1 stands in row 5, so item n is in row n + 4, and column 4 is the first one inside
        // the frame. Checking all three rows also shows that the item left behind went back to
        // normal.
        for (int item = 1; item <= 3; ++item)
            EXPECT_EQ(CellAttribute(4, item + 4), item == move.item ? 0x0A : 0x4F) << "item " << item;
    }
}

TEST_F(ThreeItemPullDownTest, ShorterLabelsAreFilledToTheFirstLabelsWidth) {
    UseThreeItems();
    // Down puts the highlight on the short label: "  Bo" has four characters, and its highlight
    // must still run over the two blanks that fill it to the six of "  Alfa".
    RunUntilWait({Enter, 0, ScanDown});
    EXPECT_EQ(ScreenText(1, 4, 12, 8),
              R"(╚═╦══════╦══
..║  Alfa║..
..║  Bo  ║..
..║  Coda║..
..╚══════╝..
)");
    EXPECT_EQ(AttributeText(1, 4, 12, 8, MenuLegend),
              R"(bbbbbbbbbbbb
..bnnnnnnb..
..bhhhhhhb..
..bnnnnnnb..
..bbbbbbbb..
)");
}

TEST_F(ThreeItemPullDownTest, AHotKeyInEitherCaseChoosesItsItemAtOnce) {
    struct Choice {
        int key;
        int item;
    };
    // Items 2 and 3 of Open have no command: choosing one ends the cycle and does nothing more.
    for (const Choice& choice : {Choice{'B', 2}, Choice{'b', 2}, Choice{'C', 3}, Choice{'c', 3}}) {
        SCOPED_TRACE(char(choice.key));
        ResetMenuWorld();
        UseThreeItems();
        FillRowsWithMixedCells();
        RunCycle({Esc});
        const std::string before = VideoRows(2, 24);
        RunCycle({Enter, choice.key});
        // The chosen item's number is still there after the cycle, although the pull-down is
        // closed and its count is 0. Closing with Esc sets the number to 0 instead.
        EXPECT_EQ(CurrentPullItem, choice.item);
        EXPECT_EQ(PullItemCount, 0);
        EXPECT_EQ(VideoRows(2, 24), before);
    }
}

// A bar of four labels where the program's bar list stands, the pull-down lists left where they
// are: "Open" has no leading blanks, so its pull-down's left side falls on the frame's, and the
// fourth item has no pull-down at all.
class FourItemBarTest : public MenuTest {
  protected:
    void UseFourItems() {
        area.assign(MenuTexts, MenuTexts + sizeof MenuTexts);
        // The new list takes 5 + 2 + 2 + 2 = 11 bytes, fewer than the 21 of the three
        // six-character labels it replaces. The zeros end it after "H"; old bytes left there would
        // be read as further labels.
        std::fill(area.begin() + MenuBarListOfs, area.begin() + OpenPullDownListOfs, uint8_t(0));
        uint8_t* at = area.data() + MenuBarListOfs;
        for (const char* label : {"Open", "T", "E", "H"}) {
            *at++ = uint8_t(std::strlen(label));
            for (const char* c = label; *c != 0; ++c) *at++ = uint8_t(*c);
        }
        MenuTextBase = area.data();
    }
    std::vector<uint8_t> area;
};

TEST_F(FourItemBarTest, APullDownOnTheFramesLeftSideJoinsItWithATeeToTheRight) {
    UseFourItems();
    RunUntilWait({Enter});
    // The seven letters fill columns 2 to 8, a blank follows in 9 and the frame closes in 10. Open
    // starts at column 2 with no leading blanks to add, so the pull-down's left side falls on
    // column 1.
    EXPECT_EQ(BarEndColumn, 10);
    EXPECT_EQ(PullLeftColumn, 2);
    EXPECT_EQ(ScreenText(1, 2, 11, 6),
              R"(╔════════╗.
║OpenTEH ║.
╠══════╦═╝.
║  Open║...
╚══════╝...
)");
    EXPECT_EQ(AttributeText(1, 2, 11, 6, MenuLegend),
              R"(bbbbbbbbbb.
bhhhhnnnbb.
bbbbbbbbbb.
bhhhhhhb...
bbbbbbbb...
)");
}

TEST_F(FourItemBarTest, AnItemWithoutAPullDownOpensNothingAndEnterOnItEndsTheCycle) {
    UseFourItems();
    FillRowsWithMixedCells();
    RunCycle({Esc});
    const std::string before = VideoRows(2, 24);

    RunUntilWait({'H'});  // selected, and after its two passes the next key is read
    EXPECT_EQ(CurrentBarItem, 4);
    EXPECT_EQ(PullItemCount, 0);
    EXPECT_EQ(AttributeText(1, 3, 10, 3, MenuLegend), "bnnnnnnhbb\n");

    // No reset stands between the two runs: it would bring back the program's own labels and cover
    // the mixed cells with dots, and the comparison with the earlier rows would fail.
    RunCycle({'H', Enter});
    EXPECT_EQ(VideoRows(2, 24), before);
    EXPECT_EQ(PullItemCount, 0);
}

TEST_F(MenuCycleTest, EveryCycleBeginsByRedrawingTheClock) {
    // The delay is 7,260,000 ms of the fake clock, two hours and one minute. The status line was
    // drawn before it, so the new time can only come from the cycle.
    Delay(2 * 60 * 60 * 1000 + 60 * 1000);  // from 9:05 to 11:06
    RunUntilWait({});
    EXPECT_EQ(ScreenText(1, 25, 80, 25), "             11:06A                 September 30, 2026\n");
}

TEST_F(MenuCycleTest, TheExitCommandEndsTheProgramWithCodeZero) {
    // Three ways to the same command: hot key and Enter, the hot key twice in small letters, and
    // Left, which wraps from Open to Exit, then Enter to open and Enter to choose.
    for (const std::vector<int>& keys : {std::vector<int>{'E', Enter}, std::vector<int>{'e', 'e'},
                                         std::vector<int>{0, ScanLeft, Enter, Enter}}) {
        ResetMenuWorld();
        for (int key : keys) FakeKeys({key});
        try {
            MenuCycle();
            ADD_FAILURE() << "the cycle came back from Exit";
        } catch (const FakeHalt& halt) {
            // The code tells this end from a cycle stopped by the break key, which halts with 255.
            EXPECT_EQ(halt.code, 0);
        }
        EXPECT_EQ(FakeKeysLeft(), 0);
        // Every one of the 25 rows reads as empty, so the program also clears the screen on its
        // way out.
        EXPECT_EQ(ScreenText(), std::string(25, '\n'));
    }
}

TEST_F(MenuCycleTest, TheOpenCommandListsTheTestsUnderTheOpenPullDown) {
    // The break comes while the list of tests waits for a key. The fixture's fresh temporary
    // directory holds no test files, hence "No entries", and the pull-down is still open behind
    // the list.
    RunUntilWait({'O', 'o'});
    EXPECT_EQ(ScreenText(5, 11, 30, 11), "Vocabulary files on disk:\n");
    EXPECT_EQ(ScreenText(8, 16, 17, 16), "No entries\n");
    EXPECT_EQ(ScreenText(1, 4, 22, 6),
              R"(╚═╦══════╦══════════╝.
..║  Open║............
..╚══════╝............
)");
}

}  // namespace
