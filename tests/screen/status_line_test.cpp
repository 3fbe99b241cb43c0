// The status line: the 12-hour clock, the date text, PadText, and the whole line as a picture.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "screen_state.h"
#include "platform/console.h"
#include "test_support.h"

namespace {

// Sets the fake clock, draws the clock or the whole status line, and reads rows 1 and 25 back as
// text and attributes. The fixture supplies a padded status text, an empty date and the marker A.
// Drawing takes the time from the clock but the date from DateText, so a test that wants a date on
// the screen must store the result of MakeDateText first. PadText is checked on its own, without
// the screen.
class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenState();
        StatusText = PadText(MakeText<76>("Talverin Editor -- no errors detected."), 76);
        DateText = MakeText<18>("");
        ClockMarker = MakeText<1>("A");
    }
};

TEST_F(StatusLineTest, ClockShowsTwelveHourTimeWithMarker) {
    struct Case {
        int hour, minute;
        const char* clock;
    };
    // Hour 0 stays 0 with an A rather than turning into 12, hour 12 stays 12 with a P, and 13
    // becomes 1. Hours of one digit get a leading blank, so the text is 6 characters in each case.
    constexpr Case cases[] = {
        {9, 5, " 9:05A"},
        {12, 30, "12:30P"},
        {23, 59, "11:59P"},
        {0, 15, " 0:15A"},
        {0, 0, " 0:00A"},
        {1, 7, " 1:07A"},
        {11, 59, "11:59A"},
        {12, 0, "12:00P"},
        {13, 5, " 1:05P"},
        {22, 10, "10:10P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        // Each case needs a blank screen again, as the cells beside the clock and rows 1 to 24 are
        // checked too.
        FakeReset();
        FakeSetDateTime(2026, 9, 30, c.hour, c.minute, 42);
        CurrentAttribute = 0;
        DrawClock();
        // Index 12 is column 13, so the 8 characters are the clock in columns 14 to 19 and one
        // untouched blank on either side.
        EXPECT_EQ(ScreenRow(25).substr(12, 8), std::string(" ") + c.clock + " ");
        EXPECT_EQ(AttributeText(13, 25, 20, 25, {{0x07, '.'}, {0x1F, 'S'}}), ".SSSSSS.\n");
        EXPECT_EQ(AsString(ClockMarker), std::string(1, c.clock[5]));
        EXPECT_EQ(CurrentAttribute, 0x1F00);
        EXPECT_EQ(ScreenText(1, 1, 80, 24), std::string(24, '\n'));
    }
}

TEST_F(StatusLineTest, PassingMidnightMovesTheMarkerButKeepsTheStartUpDate) {
    FakeSetDateTime(2026, 9, 30, 23, 59, 30);
    DateText = MakeDateText();
    DrawStatusLine();
    EXPECT_EQ(ScreenText(1, 25, 80, 25), "             11:59P                 September 30, 2026\n");
    EXPECT_EQ(AsString(ClockMarker), "P");

    // Moves the fake time from 23:59:30 to 0:00:30 on the next day. DateText is not made again, so
    // the line keeps the old date while a fresh MakeDateText gives the new one.
    Delay(60 * 1000);
    DrawStatusLine();
    EXPECT_EQ(ScreenText(1, 25, 80, 25), "              0:00A                 September 30, 2026\n");
    EXPECT_EQ(AsString(ClockMarker), "A");
    EXPECT_EQ(AsString(MakeDateText()), "October 1, 2026");
}

TEST_F(StatusLineTest, DateTextIsMonthDayCommaYear) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    constexpr Case cases[] = {
        {2026, 9, 30, "September 30, 2026"},
        {1992, 5, 1, "May 1, 1992"},
        {1992, 3, 7, "March 7, 1992"},
        {2000, 1, 10, "January 10, 2000"},
        {2026, 12, 31, "December 31, 2026"},
    };
    for (const Case& c : cases) {
        FakeSetDateTime(c.year, c.month, c.day, 12, 0, 0);
        EXPECT_EQ(AsString(MakeDateText()), c.text);
    }
}

TEST_F(StatusLineTest, ShortDateOverwritesOnlyColumns37To47) {
    CurrentAttribute = 0x0700;
    GotoCell(1, 25);
    for (int column = 1; column <= 80; ++column) PutCell('x');

    FakeSetDateTime(1992, 5, 1, 9, 5, 0);
    DateText = MakeDateText();
    // The picture below counts on 11 characters, columns 37 to 47; the x cells after them show
    // that the rest of the row is not blanked.
    ASSERT_EQ(DateText.length, 11);
    DrawStatusLine();
    EXPECT_EQ(ScreenRow(25), "xxxxxxxxxxxxx 9:05Axxxxxxxxxxxxxxxxx" "May 1, 1992" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(AttributeText(1, 25, 80, 25, {{0x07, '.'}, {0x1F, 'S'}}),
              ".............SSSSSS.................SSSSSSSSSSS.................................\n");
}

TEST_F(StatusLineTest, DrawStatusLineWritesRows1And25In1Fh) {
    DateText = MakeDateText();
    // Neither the 1Fh of the line nor the normal text expected at the end, so both must be set by
    // the call.
    CurrentAttribute = 0x4F00;
    DrawStatusLine();
    EXPECT_EQ(ScreenText(), &R"(
Talverin Editor -- no errors detected.























              9:05A                 September 30, 2026
)"[1]);
    const AttributeLegend legend = {{0x07, '.'}, {0x1F, 'S'}};
    // The text is shorter than 76, but its padding is drawn as well: 76 cells change and columns
    // 77 to 80 do not.
    EXPECT_EQ(AttributeText(1, 1, 80, 1, legend),
              "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS....\n");
    EXPECT_EQ(AttributeText(1, 25, 80, 25, legend),
              ".............SSSSSS.................SSSSSSSSSSSSSSSSSS..........................\n");
    // Unlike DrawClock alone, which leaves 0x1F00 current, the whole line ends in normal text.
    EXPECT_EQ(CurrentAttribute, ColourScheme.NormalText);
}

TEST_F(StatusLineTest, PadTextFillsWithBlanksButNeverCutsBelow76) {
    const std::string fifty(50, 'f');
    const std::string eighty = std::string(76, 'e') + "CUT!";
    struct Case {
        std::string text;
        int length;
        std::string expected;
    };
    // The length asked for is only a minimum: 50 characters padded to 40 stay 50, and zero or a
    // negative length adds nothing. The result holds at most 76, so 80 characters lose their last
    // 4 and a length of 200 stops at 73 added blanks.
    const Case cases[] = {
        {"", 74, std::string(74, ' ')},
        {"abc", 10, "abc       "},
        {fifty, 40, fifty},
        {fifty, 50, fifty},
        {"abc", 0, "abc"},
        {"abc", -5, "abc"},
        {"", 0, ""},
        {eighty, 76, std::string(76, 'e')},
        {eighty, 10, std::string(76, 'e')},
        {"abc", 200, "abc" + std::string(73, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters to " << c.length);
        CountedString<80> text = MakeText<80>(c.text.c_str());
        EXPECT_EQ(AsString(PadText(text, c.length)), c.expected);
    }
    CountedString<76> exact = MakeText<76>("Drive not ready - press ESC");
    EXPECT_EQ(AsString(PadText(exact, 76)), "Drive not ready - press ESC" + std::string(49, ' '));
}

}  // namespace
