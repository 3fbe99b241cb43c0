// A terminal smaller than 80 x 25 shows a one-line notice instead of the screen; once it is large
// enough again the whole picture comes back exactly, and keys are read again.
#include <string>

#include "driver_session.h"
#include "pattern_check.h"

namespace {

bool NoticeAlone(const PtyTerminal& terminal) {
    if (terminal.RowText(1).find("80 x 25") == std::string::npos) return false;
    for (int row = 2; row <= terminal.Rows(); ++row) {
        if (terminal.RowText(row).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

TEST(PlatformScreenSize, TooSmallShowsANoticeUntilItIsLargeEnough) {
    PtyTerminal terminal;
    PtyOptions options = DriverOptions();
    options.rows = 20;
    options.columns = 60;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitUntil([&] { return NoticeAlone(terminal); }, "the size notice alone"));

    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(25, 80);
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 0:"));
    EXPECT_EQ(PatternDifferences(terminal, Look::SixteenColours, true), "") << terminal.Dump();
    terminal.SendText("a");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 97"));

    // One row short is too small as well; back at full size every cell is painted again.
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(24, 80);
    ASSERT_TRUE(terminal.WaitUntil([&] { return NoticeAlone(terminal); }, "the size notice alone"));
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(25, 80);
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 97"));
    EXPECT_EQ(PatternDifferences(terminal, Look::SixteenColours, true), "") << terminal.Dump();
    terminal.SendText("b");
    EXPECT_TRUE(terminal.WaitForRow(KeyRow, "KEY 2: 98"));
}

}  // namespace
