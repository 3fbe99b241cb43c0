// Boxes: the frame and interior as pictures, the cells under a box given back exactly, and the
// attribute each drawer leaves current.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_platform.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen_state.h"
#include "platform/console.h"

namespace {

// Drives the box drawers against the fake video memory and reads the result back as two pictures:
// the characters, and the attributes with one legend letter for each attribute byte. The fixture
// resets the screen before each test. Tests of what must survive fill the screen with a pattern,
// keep a copy, run the drawer and compare memory with that copy. Opening and closing a box take
// the same rectangle.
const AttributeLegend BoxLegend = {{0x07, '.'}, {0x0B, 'F'}, {0x0F, 'n'}, {0x4F, 'e'}};

class BoxWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenState();
        // ResetScreenState leaves this buffer alone, so it is cleared here to keep cells saved by
        // one test out of the next.
        std::memset(BoxSaveBuffer, 0, sizeof BoxSaveBuffer);
    }

    // Every cell different from its neighbours in character and attribute, so that a cell put
    // back in the wrong place or half restored shows.
    static void FillWithPattern() {
        for (int i = 0; i < VideoBytes; i += 2) {
            // Characters repeat every 90 cells and attributes every 256, so a pair recurs only
            // after 11520 cells, far more than the screen holds. The cell one row down, 80 further
            // on, differs by 48 in attribute.
            VideoMemory[i] = uint8_t(33 + (i / 2) % 90);
            VideoMemory[i + 1] = uint8_t((i / 2 * 7) % 256);
        }
    }
};

TEST_F(BoxWindowTest, TitleBoxFrameAndInterior) {
    OpenBox(9, 3, 39, 8);
    // The box covers columns 9 to 47 and rows 3 to 10; the area read is one cell wider on each
    // side to catch stray writes. Index 1 skips the newline that opens the raw string.
    EXPECT_EQ(ScreenText(8, 2, 48, 11), &R"(

 ╔═════════════════════════════════════╗
 ║                                     ║
 ║                                     ║
 ║                                     ║
 ║                                     ║
 ║                                     ║
 ║                                     ║
 ╚═════════════════════════════════════╝

)"[1]);
    EXPECT_EQ(AttributeText(8, 2, 48, 11, BoxLegend), &R"(
.........................................
.FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnF.
.FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.
.........................................
)"[1]);
    EXPECT_EQ(CurrentAttribute, ColourScheme.Frame);
}

// A box 2 wide or 2 high is all frame, so the letter n must not appear in the attribute picture.
TEST_F(BoxWindowTest, NarrowestAndFlattestBoxes) {
    OpenBox(5, 2, 2, 4);
    OpenBox(10, 2, 6, 2);
    EXPECT_EQ(ScreenText(4, 1, 16, 6), &R"(

 ╔╗   ╔════╗
 ║║   ╚════╝
 ║║
 ╚╝

)"[1]);
    EXPECT_EQ(AttributeText(4, 1, 16, 6, BoxLegend), &R"(
.............
.FF...FFFFFF.
.FF...FFFFFF.
.FF..........
.FF..........
.............
)"[1]);
}

TEST_F(BoxWindowTest, MonochromeSchemeFramesInItsOwnAttributes) {
    ColourScheme = ColourSchemeMonochrome;
    OpenBox(1, 1, 4, 3);
    EXPECT_EQ(AttributeText(1, 1, 5, 3, {{0x07, '.'}, {0x10, 'F'}, {0x0F, 'n'}}), &R"(
FFFF.
FnnF.
FFFF.
)"[1]);
    // The attribute sits in the high byte of the word: 0x1000 here is the 0x10 of the frame cells
    // above.
    EXPECT_EQ(CurrentAttribute, 0x1000);
}

// The program's four boxes, the extremes of width and height, and one in the bottom-right corner.
TEST_F(BoxWindowTest, CloseBoxGivesBackExactlyWhatWasThere) {
    struct Case {
        int column, row, width, height;
    };
    constexpr Case cases[] = {
        {9, 3, 39, 8},
        {10, 8, 60, 7},
        {3, 10, 72, 15},
        {1, 5, 78, 15},
        {1, 5, 80, 21},
        {20, 4, 2, 10},
        {20, 4, 30, 2},
        {79, 24, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " " << c.width << "x" << c.height);
        FillWithPattern();
        uint8_t before[VideoBytes];
        std::memcpy(before, VideoMemory, VideoBytes);

        OpenBox(c.column, c.row, c.width, c.height);
        // Without this check a drawer that did nothing at all would pass the comparison after
        // CloseBox.
        EXPECT_NE(std::memcmp(before, VideoMemory, VideoBytes), 0);
        CurrentAttribute = ColourScheme.Emphasis;  // what a caller writes inside the box
        for (int r = c.row; r < c.row + c.height; ++r) {
            // PutCell only runs on along the row, so each row of the box needs its own start.
            GotoCell(c.column, r);
            for (int i = 0; i < c.width; ++i) PutCell('#');
        }
        CloseBox(c.column, c.row, c.width, c.height);

        EXPECT_EQ(std::memcmp(before, VideoMemory, VideoBytes), 0);
        // The writer is left at the box's top left cell: for column 9, row 3 that is 2 * 160 + 8 *
        // 2 = 336.
        EXPECT_EQ(ScreenOffset, (c.row - 1) * 160 + (c.column - 1) * 2);
        EXPECT_EQ(CurrentAttribute, ColourScheme.Emphasis);
    }
}

TEST_F(BoxWindowTest, ClearRowsBlanksColumns3To76InNormalText) {
    FillWithPattern();
    uint8_t before[VideoBytes];
    std::memcpy(before, VideoMemory, VideoBytes);

    CurrentAttribute = ColourScheme.Emphasis;
    ClearRows(8, 7);  // nothing to clear, yet the attribute is set
    EXPECT_EQ(CurrentAttribute, ColourScheme.NormalText);
    EXPECT_EQ(std::memcmp(before, VideoMemory, VideoBytes), 0);

    ClearRows(6, 7);
    EXPECT_EQ(CurrentAttribute, ColourScheme.NormalText);
    for (int row = 5; row <= 8; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // Rows 5 and 8 and the columns outside 3 to 76 must keep the pattern, which shows a
            // clear that runs too far.
            bool cleared = row >= 6 && row <= 7 && column >= 3 && column <= 76;
            int at = (row - 1) * 160 + (column - 1) * 2;
            SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
            EXPECT_EQ(CellCharacter(column, row), cleared ? ' ' : before[at]);
            EXPECT_EQ(CellAttribute(column, row), cleared ? 0x0F : before[at + 1]);
        }
    }
}

}  // namespace
