// The cursor shape, the tones and the clock of the terminal platform, through the driver: 2000h
// hides the cursor and another shape shows it where it was put; a tone rings the bell once and
// lasts its full length on the program's clock; the date and time are the system's.
#include <string>

#include "driver_session.h"

namespace {

TEST(PlatformCursor, TheShapeHidesAndShowsTheCursorAtItsPlace) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.SendText("c");
    // The cursor may be shown before it is moved: wait for both.
    EXPECT_TRUE(terminal.WaitUntil(
        [&] { return terminal.CursorVisible() && terminal.CursorColumn() == 40 && terminal.CursorRow() == 21; },
        "a visible cursor at (40, 21)"));
    terminal.SendText("c");
    EXPECT_TRUE(terminal.WaitUntil([&] { return !terminal.CursorVisible(); }, "a hidden cursor"));
}

TEST(PlatformTones, EachToneRingsOnceAndLastsItsLength) {
    PtyTerminal terminal;
    PtyOptions options = DriverOptions();
    options.fakeTime = FakeTimeFast;
    ASSERT_TRUE(StartDriver(terminal, options));
    for (int tone = 1; tone <= 3; ++tone) {
        terminal.SendText("t");
        std::string prefix = "TONE " + std::to_string(tone) + ": ";
        auto shown = [&] {
            std::string line = terminal.RowText(ToneRow);
            return line.rfind(prefix, 0) == 0 && line.find(" MS") != std::string::npos;
        };
        ASSERT_TRUE(terminal.WaitUntil(shown, "\"" + prefix + "... MS\""));
        EXPECT_GE(std::stoi(terminal.RowText(ToneRow).substr(prefix.size())), 200) << terminal.RowText(ToneRow);
        EXPECT_EQ(terminal.BellCount(), tone);
    }
}

TEST(PlatformClock, DateAndTimeAreTheSystemClocks) {
    PtyTerminal terminal;
    PtyOptions options = DriverOptions({}, {"clock"});
    options.fakeTime = FakeTimeFast;
    ASSERT_TRUE(StartDriver(terminal, options));
    EXPECT_EQ(terminal.TextAt(1, InfoRow, 33), "MODE 3 DATE 2026-09-30 TIME 23:59") << terminal.Dump();
}

}  // namespace
