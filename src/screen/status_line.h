#pragma once
// The status text across row 1 and the 12-hour clock and date on row 25, all in 1Fh; and
// PadText, which fills a text with blanks to a width of at most 76.
#include "platform/counted_string.h"

extern CountedString<76> StatusText;  // set by StartUp, read by DrawStatusLine
extern CountedString<18> DateText;    // set by StartUp with MakeDateText, read by DrawStatusLine
extern CountedString<1> ClockMarker;  // "A" or "P"; set and read by DrawClock

// Draws StatusText on row 1, the clock and DateText on row 25; leaves NormalText current.
void DrawStatusLine();

// Reads the time and draws the 6-character clock at column 14, row 25; leaves 1Fh current.
void DrawClock();

// Today's date as "March 7, 1992", at most 18 characters.
CountedString<18> MakeDateText();

// The text kept to 76 characters, with blanks added on the right up to length.
CountedString<76> PadText(const CountedString<76>& text, int length);
template <int N>
CountedString<76> PadText(const CountedString<N>& text, int length) {
    CountedString<76> wide{};
    StoreText(wide, text);
    return PadText(wide, length);
}
