// Start-up and exit: the display and its colour scheme, the title box while it stands, the first
// values of the shared state, the search mask from the current directory, and the orderly exit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "input/key_reader.h"
#include "menu/menu_tables.h"
#include "messages/critical_error_trap.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "messages/exit_program.h"
#include "program/startup.h"
#include "temp_directory.h"
#include "vocab/test_chooser.h"

namespace {

namespace fs = std::filesystem;

class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeReset();
        scratch.Enter();
    }

    // Must stay before directory, whose initialiser asks it for the path.
    TempDirectory scratch{"quillora-startup-"};
    const fs::path directory{scratch.Path()};
};

// The screen as it stood when the program's one Delay began.
void ShowTheScreenOfTheDelay() {
    // Exactly one recorded screen means start-up pauses once. A failing ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(FakeShownScreens().size(), 1u);
    EXPECT_EQ(FakeShownScreens()[0].delay, 1500);
    // The fake clock still stands at 0, so nothing before the title took time.
    EXPECT_EQ(FakeShownScreens()[0].time, 0);
    // ScreenText and AttributeText read VideoMemory, so the recorded picture is copied back there.
    // This overwrites the screen StartUp left behind.
    std::memcpy(VideoMemory, FakeShownScreens()[0].video, VideoBytes);
}

TEST_F(StartUpTest, TheTitleBoxStandsOnTheClearedScreenFor1500Milliseconds) {
    // Has to be on before StartUp, because the box is closed again by the time it returns.
    FakeRecordScreens(true);
    StartUp();
    EXPECT_EQ(FakeNow(), 1500);

    ShowTheScreenOfTheDelay();
    // No status line yet: it comes only after the box has closed.
    EXPECT_EQ(ScreenText(1, 1, 80, 11),
              R"(

        ╔═════════════════════════════════════╗
        ║  QUILLORA                      v1.0 ║
        ║  Multiple-choice vocabulary tests   ║
        ║                                     ║
        ║                                     ║
        ║  Open picks a test, Test runs it.   ║
        ║  Use the arrows or the hot letters  ║
        ╚═════════════════════════════════════╝

)");
    EXPECT_EQ(ScreenText(1, 12, 80, 25), std::string(14, '\n'));
    const AttributeLegend legend = {{0x0B, 'f'}, {0x0F, 't'}, {0x07, '.'}};
    // The box covers columns 9 to 47 and rows 3 to 10. The area read is two columns wider on each
    // side and one row taller above and below, so colour spilling past the frame would show.
    EXPECT_EQ(AttributeText(7, 2, 49, 11, legend),
              R"(...........................................
..fffffffffffffffffffffffffffffffffffffff..
..ftttttttttttttttttttttttttttttttttttttf..
..ftttttttttttttttttttttttttttttttttttttf..
..ftttttttttttttttttttttttttttttttttttttf..
..ftttttttttttttttttttttttttttttttttttttf..
..ftttttttttttttttttttttttttttttttttttttf..
..ftttttttttttttttttttttttttttttttttttttf..
..fffffffffffffffffffffffffffffffffffffff..
...........................................
)");
}

TEST_F(StartUpTest, AfterTheTitleTheClearedScreenComesBackWithTheStatusLine) {
    SetTextBackground(4);  // whatever the console had before: start-up clears to black
    StartUp();
    // Row 1 holds the status text, 23 empty rows follow, and row 25 holds the time and date.
    EXPECT_EQ(ScreenText(),
              "Talverin Editor -- no errors detected.\n" + std::string(23, '\n') +
                  "              9:05A                 September 30, 2026\n");
    for (int row = 2; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(CellAttribute(column, row), 0x07) << column << "," << row;
    EXPECT_EQ(CellAttribute(1, 1), 0x1F);
    // The status line's own colour ends at column 76; column 77 already has the cleared screen's
    // attribute.
    EXPECT_EQ(CellAttribute(76, 1), 0x1F);
    EXPECT_EQ(CellAttribute(77, 1), 0x07);
    EXPECT_EQ(CurrentAttribute, ColourSchemeColour.NormalText);
}

// Compares role by role. A role added to RoleAttributes has to be added here too, or a difference
// in it goes unnoticed.
bool SameScheme(const RoleAttributes& a, const RoleAttributes& b) {
    return a.MenuNormal == b.MenuNormal && a.MenuHighlight == b.MenuHighlight && a.MenuBar == b.MenuBar &&
           a.NormalText == b.NormalText && a.Emphasis == b.Emphasis && a.Frame == b.Frame;
}

TEST_F(StartUpTest, TheVideoModeChoosesTheAdapterItsSchemeAndThePortWrite) {
    struct ModeCase {
        uint8_t biosMode;
        bool colour;
        uint16_t segment;
        int textMode;
    };
    // Mode 7 keeps its own text mode and the segment B000h; the other modes listed are colour ones
    // and all end in mode 3 at B800h, even when the machine started in 2 or 0.
    const ModeCase cases[] = {
        {7, false, 0xB000, 7},
        {3, true, 0xB800, 3},
        {2, true, 0xB800, 3},
        {0, true, 0xB800, 3},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.biosMode));
        // Each case starts from a fresh fake, since port writes left from the case before would
        // break the count of exactly one. The mode is set after the reset and before StartUp reads
        // it.
        FakeReset();
        FakeSetVideoMode(c.biosMode);
        StartUp();
        EXPECT_EQ(ColourAdapter, c.colour);
        EXPECT_EQ(VideoSegment, c.segment);
        EXPECT_EQ(FakeTextMode(), c.textMode);
        EXPECT_TRUE(SameScheme(ColourScheme, c.colour ? ColourSchemeColour : ColourSchemeMonochrome));
        if (c.colour) {
            ASSERT_EQ(FakePortWrites().size(), 1u);
            EXPECT_EQ(FakePortWrites()[0].port, 0x3D9);
            EXPECT_EQ(FakePortWrites()[0].value, 0);
        } else {
            // The port is written for the colour adapter alone; in mode 7 nothing may go out.
            EXPECT_TRUE(FakePortWrites().empty());
        }
    }
}

TEST_F(StartUpTest, TheSharedStateGetsItsFirstValues) {
    // Values that differ from the expected ones are planted first, so the checks pass only if
    // StartUp really sets each of them.
    TestLoaded = true;
    BarLeftColumn = BarTopRow = 9;
    MenuTextBase = nullptr;
    StoreText(StatusText, "old");
    StoreText(BlankLine, "old");
    StartUp();

    EXPECT_EQ(StatusText.length, 76);
    // The text has 38 characters, and 38 blanks pad it to the 76 columns of the status line.
    EXPECT_TRUE(TextEquals(StatusText, ("Talverin Editor -- no errors detected." + std::string(38, ' ')).c_str()));
    EXPECT_TRUE(TextEquals(BlankLine, std::string(74, ' ').c_str()));
    EXPECT_TRUE(TextEquals(DateText, "September 30, 2026"));
    EXPECT_FALSE(TestLoaded);
    EXPECT_EQ(BarLeftColumn, 1);
    EXPECT_EQ(BarTopRow, 1);
    EXPECT_EQ(MenuTextBase, MenuTexts);
    // The shape found at start is kept for the editor and the exit; the cursor is hidden.
    EXPECT_EQ(NormalCursorShape, 0x0607);
    EXPECT_EQ(BiosGetCursorShape(), 0x2000);
    EXPECT_EQ(std::string(CurrentDirectory), fs::current_path().string());
    EXPECT_EQ(std::string(DirectoryMask), fs::current_path().string() + "/*.TST");
}

TEST_F(StartUpTest, ALongCurrentDirectoryIsKeptWholeAndItsTestsAreFound) {
    // Three levels of 60 letters and a slash give 183 characters on top of the temporary path.
    fs::path deep = directory / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c');
    fs::create_directories(deep);
    fs::current_path(deep);
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // StartUp and the search run.
    std::ofstream(deep / "LESSON1.TST") << std::string(181, 'x');
    StartUp();

    const std::string whole = fs::current_path().string();
    ASSERT_GT(whole.size(), 180u);
    EXPECT_EQ(std::string(CurrentDirectory), whole);
    EXPECT_EQ(std::string(DirectoryMask), whole + "/*.TST");

    uint8_t record[SearchRecordBytes] = {};
    SetDiskTransferArea(record);
    // The mask goes to the search just as StartUp built it, so a path cut short anywhere on the
    // way would give an error instead of the file.
    ASSERT_EQ(FindFirstFile(DirectoryMask, 0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + SearchNameOffset), "LESSON1.TST");
}

TEST_F(StartUpTest, InTheRootTheDirectoryAndThePatternAreJoinedAsTheyAre) {
    fs::current_path("/");
    StartUp();
    EXPECT_STREQ(CurrentDirectory, "/");
    EXPECT_STREQ(DirectoryMask, "//*.TST");
}

TEST_F(StartUpTest, ExitProgramClearsTheScreenPutsBackTheCursorAndTheTrapAndHaltsWithZero) {
    // Taken before the trap is installed, because this is the state ExitProgram has to bring back.
    const CriticalErrorVector before = GetCriticalErrorVector();
    InstallCriticalErrorTrap();
    // If the trap changed nothing, finding the old handlers at the end would prove nothing.
    ASSERT_NE(GetCriticalErrorVector().onFileSizeLimit, before.onFileSizeLimit);
    StartUp();
    SetTextBackground(4);     // whatever a command left behind
    SetCursorShape(0x0D0E);

    try {
        // On the fake platform halting throws FakeHalt, so the line after the call is reached only
        // if ExitProgram returns.
        ExitProgram();
        ADD_FAILURE() << "ExitProgram came back";
    } catch (const FakeHalt& halt) {
        EXPECT_EQ(halt.code, 0);
    }
    EXPECT_EQ(ScreenText(), std::string(25, '\n'));
    // The mask keeps the background half of the attribute: black is required everywhere, while the
    // text colour is left open.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(CellAttribute(column, row) & 0xF0, 0) << column << "," << row;
    // This is the shape found at start, neither the hidden cursor StartUp set nor the 0x0D0E set
    // above.
    EXPECT_EQ(BiosGetCursorShape(), 0x0607);
    EXPECT_EQ(GetCriticalErrorVector().onFileSizeLimit, before.onFileSizeLimit);
    EXPECT_EQ(GetCriticalErrorVector().onBrokenPipe, before.onBrokenPipe);
}

}  // namespace
