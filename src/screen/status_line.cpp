// The status line: StatusText on row 1, the clock at column 14 and the date at column 37 of
// row 25, all in 1Fh. Columns 77 to 80 of row 1 and the rest of row 25 belong to nobody here.
#include "screen/status_line.h"

#include <cassert>

#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "platform/dos.h"

namespace {

// Counted texts made at compile time; a string literal of nine letters does not fit the nine
// bytes of a CountedString(9) once its terminating zero is counted.
constexpr CountedString<9> MonthName(const char* name) {
    CountedString<9> month{};
    while (name[month.length] != 0) {
        month.text[month.length] = uint8_t(name[month.length]);
        ++month.length;
    }
    return month;
}

constexpr uint16_t StatusAttribute = 0x1F00;  // bright white on blue, whatever the scheme

// Appends a day or a year in decimal with no leading blank or zero.
template <int N>
void AppendNumber(CountedString<N>& to, int number) {
    assert(number >= 0);
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0) AppendChar(to, uint8_t(digits[--count]));
}

}  // namespace

CountedString<76> StatusText{};
CountedString<18> DateText{};
CountedString<1> ClockMarker = {1, {'A'}};
namespace {

// Month m at MonthNames[m - 1]; read by MakeDateText.
const CountedString<9> MonthNames[12] = {
    MonthName("January"),
    MonthName("February"),
    MonthName("March"),
    MonthName("April"),
    MonthName("May"),
    MonthName("June"),
    MonthName("July"),
    MonthName("August"),
    MonthName("September"),
    MonthName("October"),
    MonthName("November"),
    MonthName("December"),
};

}  // namespace

void DrawStatusLine() {
    CurrentAttribute = StatusAttribute;
    GotoCell(1, 1);
    PutText(StatusText);
    DrawClock();
    GotoCell(37, 25);
    PutText(DateText);
    CurrentAttribute = ColourScheme.NormalText;
}

void DrawClock() {
    int hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);

    // Hour 0 stays 0 with "A": the original never showed midnight as 12.
    if (hour == 12) {
        ClockMarker.text[0] = 'P';
    } else if (hour > 12) {
        hour -= 12;
        ClockMarker.text[0] = 'P';
    } else {
        ClockMarker.text[0] = 'A';
    }
    ClockMarker.length = 1;

    CountedString<6> clock{};
    AppendChar(clock, hour >= 10 ? uint8_t('0' + hour / 10) : uint8_t(' '));
    AppendChar(clock, uint8_t('0' + hour % 10));
    AppendChar(clock, ':');
    AppendChar(clock, uint8_t('0' + minute / 10));  // the field's blank becomes a 0
    AppendChar(clock, uint8_t('0' + minute % 10));
    AppendText(clock, ClockMarker);

    CurrentAttribute = StatusAttribute;
    GotoCell(14, 25);
    PutText(clock);
}

CountedString<18> MakeDateText() {
    int year, month, day;
    GetDate(year, month, day);
    assert(month >= 1 && month <= 12);

    CountedString<18> date{};
    AppendText(date, MonthNames[month - 1]);
    AppendChar(date, ' ');
    AppendNumber(date, day);
    AppendText(date, ", ");
    AppendNumber(date, year);
    return date;
}

CountedString<76> PadText(const CountedString<76>& text, int length) {
    CountedString<76> padded = text;
    while (padded.length < length && padded.length < 76) AppendChar(padded, ' ');
    return padded;
}
