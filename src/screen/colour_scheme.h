#pragma once
// The six role attributes, one column for colour and one for monochrome displays; start-up
// copies one column into ColourScheme. Values are in CurrentAttribute form (attribute << 8).
#include <cstdint>

struct RoleAttributes {
    uint16_t MenuNormal;     // menu entries
    uint16_t MenuHighlight;  // the selected menu entry
    uint16_t MenuBar;        // the bar, its frame and the pull-down frames
    uint16_t NormalText;     // ordinary text and box interiors
    uint16_t Emphasis;       // input fields, values and messages
    uint16_t Frame;          // box frames
};

constexpr RoleAttributes ColourSchemeColour = {0x4F00, 0x0A00, 0x0700, 0x0F00, 0x4F00, 0x0B00};
constexpr RoleAttributes ColourSchemeMonochrome = {0x0F00, 0x7000, 0x1000, 0x0F00, 0x7000, 0x1000};

extern RoleAttributes ColourScheme;  // set by StartUp, read by every drawer
