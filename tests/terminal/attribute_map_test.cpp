// The look of PC attributes on 16-colour, 8-colour and monochrome terminals, and their pairs.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "terminal/attribute_map.h"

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

// Every foreground on every background keeps a look of its own: 16 x 8 with 16 colours, 8 x 8
// (bold standing for bright) with 8, and only ANSI colours in range.
TEST(AttributeMap, DistinctColoursKeepDistinctLooks) {
    struct DepthCase {
        ColourDepth depth;
        int highestForeground;
        size_t combinations;
    };
    for (DepthCase d : {DepthCase{SixteenColours, 15, 128}, DepthCase{EightColours, 7, 128}}) {
        std::set<std::tuple<int, int, bool>> looks;
        for (int attribute = 0; attribute < 128; ++attribute) {
            CellLook look = LookOfAttribute(uint8_t(attribute), d.depth);
            EXPECT_GE(look.foreground, 0);
            EXPECT_LE(look.foreground, d.highestForeground);
            EXPECT_GE(look.background, 0);
            EXPECT_LE(look.background, 7);
            looks.insert({look.foreground, look.background, look.bold});
        }
        EXPECT_EQ(looks.size(), d.combinations);
    }
}

}  // namespace
