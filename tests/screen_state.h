#pragma once
// A fresh fake and the screen units' globals put back for the next test: a colour adapter, the
// writer at the first cell with attribute 0, and the colour scheme and BlankLine of 74 blanks as
// start-up sets them. The status line's texts differ from test to test: each fixture sets its own.
#include <cstring>

#include "fake_platform.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"

inline void ResetScreenState() {
    FakeReset();
    VideoSegment = 0xB800;
    ColourAdapter = true;
    ScreenOffset = 0;
    CurrentAttribute = 0;
    ColourScheme = ColourSchemeColour;
    std::memset(BlankLine.text, ' ', sizeof BlankLine.text);
    BlankLine.length = sizeof BlankLine.text;
}
