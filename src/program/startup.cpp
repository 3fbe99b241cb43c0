// Start-up: the display, the colour scheme, the hidden cursor, the title box and the first values
// of the shared state.
#include "program/startup.h"

#include <cstring>
#include <string_view>

#include "input/key_reader.h"
#include "menu/menu_tables.h"
#include "messages/critical_error_trap.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "vocab/test_chooser.h"

char CurrentDirectory[MaxPathBytes];

namespace {

constexpr uint8_t MonochromeMode = 7;
constexpr uint16_t ColourSegment = 0xB800;
constexpr uint16_t MonochromeSegment = 0xB000;
constexpr uint16_t ColourSelectPort = 0x3D9;  // CGA colour select: 0 gives a black border
constexpr int TitleDelay = 1500;

constexpr int TitleLeft = 9, TitleTop = 3, TitleWidth = 39, TitleHeight = 8;
constexpr int TitleTextColumn = 12;
constexpr int TitleTextEnd = TitleLeft + TitleWidth - 2;  // the interior's last column, 46

struct TitleLine {
    int row;
    const char* text;
};

constexpr TitleLine TitleLines[] = {
    {4, "QUILLORA                      v1.0"},
    {5, "Multiple-choice vocabulary tests"},
    {8, "Open picks a test, Test runs it."},
    {9, "Use the arrows or the hot letters"},
};

constexpr bool TitleLinesFit() {
    if (std::string_view(TitleLines[0].text).size() != 34 || !std::string_view(TitleLines[0].text).ends_with("v1.0"))
        return false;
    for (const TitleLine& line : TitleLines)
        if (TitleTextColumn + int(std::string_view(line.text).size()) - 1 > TitleTextEnd) return false;
    return true;
}
static_assert(TitleLinesFit(), "the title is 34 characters ending in v1.0, every line ends by column 46");

constexpr const char* FirstStatusText = "Talverin Editor -- no errors detected.";
constexpr const char* TestMask = "/*.TST";

// DirectoryMask := the directory, "/" and the pattern, joined exactly: the root "/" gives
// "//*.TST" as DOS gave two backslashes, which the search takes as the root all the same. The
// whole directory is kept (DOS cut it to 40, and a long one then listed no tests at all).
void MakeDirectoryMask() {
    size_t directory = std::strlen(CurrentDirectory);
    size_t pattern = std::strlen(TestMask);
    if (directory + pattern >= sizeof DirectoryMask) directory = sizeof DirectoryMask - 1 - pattern;
    std::memcpy(DirectoryMask, CurrentDirectory, directory);
    std::memcpy(DirectoryMask + directory, TestMask, pattern + 1);
}

}  // namespace

void StartUp() {
    ColourAdapter = BiosVideoMode() != MonochromeMode;
    if (ColourAdapter) {
        VideoSegment = ColourSegment;
        SetTextMode(3);
        ColourScheme = ColourSchemeColour;
        PortOut(ColourSelectPort, 0);
    } else {
        VideoSegment = MonochromeSegment;
        SetTextMode(7);
        ColourScheme = ColourSchemeMonochrome;
    }
    NormalCursorShape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    SetTextBackground(0);
    ClearScreen();

    OpenBox(TitleLeft, TitleTop, TitleWidth, TitleHeight);
    CurrentAttribute = ColourScheme.NormalText;
    for (const TitleLine& line : TitleLines) {
        GotoCell(TitleTextColumn, line.row);
        PutText(line.text);
    }

    BarLeftColumn = 1;
    BarTopRow = 1;
    DateText = MakeDateText();
    StoreText(StatusText, FirstStatusText);
    StatusText = PadText(StatusText, 76);
    MenuTextBase = MenuTexts;
    GetCurrentDirectory(CurrentDirectory, int(sizeof CurrentDirectory));
    MakeDirectoryMask();
    TestLoaded = false;
    StoreText(BlankLine, " ");
    StoreText(BlankLine, PadText(BlankLine, 74));

    Delay(TitleDelay);
    CloseBox(TitleLeft, TitleTop, TitleWidth, TitleHeight);
    DrawStatusLine();
}
