// The cell writer: offsets, cells stored character first, run-on past column 80, the copies on
// both kinds of adapter, and writes that would land past the buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_platform.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen_state.h"
#include "platform/console.h"

namespace {

class ScreenWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetScreenState(); }
};

TEST_F(ScreenWriterTest, GotoCellGivesTheByteOffsetOfTheCell) {
    struct Case {
        int column, row;
        uint16_t offset;
    };
    constexpr Case cases[] = {
        {1, 1, 0},
        {80, 1, 158},
        {1, 2, 160},
        {80, 25, 3998},
        {14, 25, 3866},
    };
    for (const Case& c : cases) {
        GotoCell(c.column, c.row);
        EXPECT_EQ(ScreenOffset, c.offset) << "column " << c.column << ", row " << c.row;
    }
}

TEST_F(ScreenWriterTest, PutCellStoresCharacterThenAttributeAndMovesOn) {
    CurrentAttribute = 0x4F00;
    GotoCell(5, 3);
    PutCell('x');
    EXPECT_EQ(VideoMemory[2 * 160 + 4 * 2], 'x');
    EXPECT_EQ(VideoMemory[2 * 160 + 4 * 2 + 1], 0x4F);
    EXPECT_EQ(ScreenOffset, 2 * 160 + 5 * 2);
    EXPECT_EQ(CellCharacter(6, 3), ' ');
    EXPECT_EQ(CellAttribute(6, 3), 0x07);
}

TEST_F(ScreenWriterTest, PutCellAtColumn80RunsOnToTheNextRow) {
    CurrentAttribute = 0x0F00;
    GotoCell(80, 1);
    PutCell('a');
    EXPECT_EQ(ScreenOffset, 160);
    PutCell('b');
    EXPECT_EQ(ScreenText(78, 1, 80, 1), "  a\n");
    EXPECT_EQ(ScreenText(1, 2, 3, 2), "b\n");
    EXPECT_EQ(CellAttribute(1, 2), 0x0F);
}

TEST_F(ScreenWriterTest, PutTextWritesEachCharacterAndNothingForAnEmptyText) {
    CurrentAttribute = 0x0A00;
    GotoCell(3, 2);
    PutText(MakeText<10>(""));
    PutText("");
    EXPECT_EQ(ScreenOffset, 160 + 4);
    EXPECT_EQ(ScreenText(), std::string(25, '\n'));

    PutText(MakeText<10>("Open"));
    PutText(" \xCD");  // bytes above 127 are code page 437 codes: CDh is a double line
    EXPECT_EQ(ScreenText(1, 2, 10, 2), "  Open ═\n");
    EXPECT_EQ(AttributeText(1, 2, 10, 2, {{0x07, '.'}, {0x0A, 'a'}}), "..aaaaaa..\n");
    EXPECT_EQ(ScreenOffset, 160 + 16);
}

// Both adapters' transfer routines must move the same bytes; only the pacing differs.
class ScreenCopyTest : public ScreenWriterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScreenCopyTest, CopiesRunsOfCellsBothWaysWithoutMovingTheOffset) {
    ColourAdapter = GetParam();
    CurrentAttribute = 0x1F00;
    GotoCell(10, 4);
    PutText("abcd");

    Cell saved[4];
    GotoCell(10, 4);
    CopyFromScreen(saved, 4);
    EXPECT_EQ(ScreenOffset, 3 * 160 + 18);
    EXPECT_EQ(saved[0].character, 'a');
    EXPECT_EQ(saved[3].character, 'd');
    EXPECT_EQ(saved[3].attribute, 0x1F);

    GotoCell(79, 7);  // a run that crosses the end of a row goes on at column 1 of the next
    CopyToScreen(saved, 4);
    EXPECT_EQ(ScreenOffset, 6 * 160 + 156);
    const AttributeLegend legend = {{0x07, '.'}, {0x1F, 's'}};
    EXPECT_EQ(ScreenText(77, 7, 80, 7) + ScreenText(1, 8, 4, 8), "  ab\ncd\n");
    EXPECT_EQ(AttributeText(77, 7, 80, 7, legend) + AttributeText(1, 8, 4, 8, legend), "..ss\nss..\n");

    GotoCell(1, 1);
    CopyToScreen(saved, 0);
    EXPECT_EQ(CellCharacter(1, 1), ' ');
}

INSTANTIATE_TEST_SUITE_P(ColourAndMonochrome, ScreenCopyTest, ::testing::Bool());

// Callers keep their writes on the screen; one that strays must not reach past the buffer.
// Under the address sanitizer a stray byte here fails the run.
TEST_F(ScreenWriterTest, WritesThatWouldLandPastTheBufferAreDropped) {
    uint8_t before[VideoBytes];
    CurrentAttribute = 0x0F00;

    GotoCell(80, 25);
    PutCell('z');
    std::memcpy(before, VideoMemory, VideoBytes);
    PutCell('!');
    PutText("past the end");
    EXPECT_EQ(ScreenOffset, 4000 + 26);
    GotoCell(0, 1);  // left of column 1 of row 1: the unsigned offset wraps round
    PutCell('!');
    EXPECT_EQ(std::memcmp(before, VideoMemory, VideoBytes), 0);
    EXPECT_EQ(CellCharacter(80, 25), 'z');

    Cell run[3] = {{'p', 0x4F}, {'q', 0x4F}, {'r', 0x4F}};
    GotoCell(79, 25);
    CopyToScreen(run, 3);
    EXPECT_EQ(ScreenText(78, 25, 80, 25), " pq\n");

    Cell back[3] = {{'-', 0}, {'-', 0}, {'-', 0}};
    GotoCell(80, 25);
    CopyFromScreen(back, 3);
    EXPECT_EQ(back[0].character, 'q');
    EXPECT_EQ(back[1].character, '-');  // nothing to read past the last cell
    EXPECT_EQ(back[2].character, '-');
}

}  // namespace
