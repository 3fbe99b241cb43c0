// The look of PC attributes on 16-colour, 8-colour and monochrome terminals, and their pairs.
#include <gtest/gtest.h>

#include <set>

#include "shell/terminal/attribute_map.h"

namespace {

struct LookCase {
    uint8_t attribute;
    ColourDepth depth;
    CellLook look;  // foreground, background, bold, blink, reverse, underline, hidden
};

constexpr LookCase LookCases[] = {
    // The PC order differs from the ANSI one: 4Fh bright white on red, 3Eh yellow on cyan,
    // 74h red on light grey, 1Ah bright green on blue, 5Dh light magenta on magenta.
    {0x4F, SixteenColours, {15, 1, false, false, false, false, false}},
    {0x3E, SixteenColours, {11, 6, false, false, false, false, false}},
    {0x74, SixteenColours, {1, 7, false, false, false, false, false}},
    {0x1A, SixteenColours, {10, 4, false, false, false, false, false}},
    {0x5D, SixteenColours, {13, 5, false, false, false, false, false}},
    {0x07, SixteenColours, {7, 0, false, false, false, false, false}},
    {0x00, SixteenColours, {0, 0, false, false, false, false, false}},
    // Bit 7 is blink over one of the 8 dark backgrounds.
    {0x8F, SixteenColours, {15, 0, false, true, false, false, false}},
    {0xC1, SixteenColours, {4, 1, false, true, false, false, false}},
    // With 8 colours a bright foreground is its dark colour in bold.
    {0x4F, EightColours, {7, 1, true, false, false, false, false}},
    {0x3E, EightColours, {3, 6, true, false, false, false, false}},
    {0x74, EightColours, {1, 7, false, false, false, false, false}},
    {0xF8, EightColours, {0, 7, true, true, false, false, false}},
    // Monochrome, as an MDA decodes the bits.
    {0x07, MonochromeDisplay, {7, 0, false, false, false, false, false}},
    {0x0F, MonochromeDisplay, {7, 0, true, false, false, false, false}},
    {0x70, MonochromeDisplay, {7, 0, false, false, true, false, false}},
    {0x78, MonochromeDisplay, {7, 0, true, false, true, false, false}},
    {0xF0, MonochromeDisplay, {7, 0, false, true, true, false, false}},
    {0x01, MonochromeDisplay, {7, 0, false, false, false, true, false}},
    {0x09, MonochromeDisplay, {7, 0, true, false, false, true, false}},
    {0x8F, MonochromeDisplay, {7, 0, true, true, false, false, false}},
    {0x10, MonochromeDisplay, {7, 0, false, false, false, false, false}},
    {0x71, MonochromeDisplay, {7, 0, false, false, false, false, false}},
    {0x4F, MonochromeDisplay, {7, 0, true, false, false, false, false}},
    {0x00, MonochromeDisplay, {7, 0, false, false, false, false, true}},
    {0x08, MonochromeDisplay, {7, 0, false, false, false, false, true}},
    {0x80, MonochromeDisplay, {7, 0, false, false, false, false, true}},
    {0x88, MonochromeDisplay, {7, 0, false, false, false, false, true}},
};

TEST(AttributeMap, EachAttributeLooksAsThePcShowsIt) {
    for (const LookCase& c : LookCases) {
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute) << " depth "
                                        << int(c.depth));
        CellLook look = LookOfAttribute(c.attribute, c.depth);
        EXPECT_EQ(look.foreground, c.look.foreground);
        EXPECT_EQ(look.background, c.look.background);
        EXPECT_EQ(look.bold, c.look.bold);
        EXPECT_EQ(look.blink, c.look.blink);
        EXPECT_EQ(look.reverse, c.look.reverse);
        EXPECT_EQ(look.underline, c.look.underline);
        EXPECT_EQ(look.hidden, c.look.hidden);
    }
}

// Colours that differ must never share a pair, and every pair must lie in the range set up.
TEST(AttributeMap, DistinctColoursGetDistinctPairsInRange) {
    struct DepthCase {
        ColourDepth depth;
        int lowest, highest;
        size_t combinations;
    };
    for (DepthCase d : {DepthCase{SixteenColours, 1, 128, 128}, DepthCase{EightColours, 0, 63, 64}}) {
        std::set<std::pair<int, int>> colours;
        std::set<int> pairs;
        for (int attribute = 0; attribute < 256; ++attribute) {
            CellLook look = LookOfAttribute(uint8_t(attribute), d.depth);
            int pair = ColourPairOfLook(look, d.depth);
            EXPECT_GE(pair, d.lowest);
            EXPECT_LE(pair, d.highest);
            colours.insert({look.foreground, look.background});
            pairs.insert(pair);
        }
        EXPECT_EQ(colours.size(), d.combinations);
        EXPECT_EQ(pairs.size(), d.combinations);
    }
}

TEST(AttributeMap, EightColourPairZeroIsLightGreyOnBlack) {
    EXPECT_EQ(ColourPairOfLook(LookOfAttribute(0x07, EightColours), EightColours), 0);
    EXPECT_EQ(ColourPairOfLook(LookOfAttribute(0x87, EightColours), EightColours), 0);
    EXPECT_NE(ColourPairOfLook(LookOfAttribute(0x70, EightColours), EightColours), 0);
}

TEST(AttributeMap, MonochromeUsesNoColourPair) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        EXPECT_EQ(ColourPairOfLook(LookOfAttribute(uint8_t(attribute), MonochromeDisplay), MonochromeDisplay), 0);
    }
}

}  // namespace
