// The driver's picture read back from the terminal, cell by cell, for each kind of terminal:
// the 256 glyphs, the 16 x 8 colours and blink, as 16 colours, as 8 colours with bold for
// bright, and in the monochrome look (video mode 7); and the stand-ins of a locale without UTF-8.
#include <ostream>
#include <string>
#include <vector>

#include "driver_session.h"
#include "pattern_check.h"

namespace {

struct TerminalKind {
    const char* name;
    std::vector<std::string> environment;
    Look look;
    bool unicode;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

class PatternOnTerminal : public testing::TestWithParam<TerminalKind> {};

TEST_P(PatternOnTerminal, ShowsEveryGlyphAndAttribute) {
    const TerminalKind& kind = GetParam();
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions(kind.environment)));
    EXPECT_EQ(PatternDifferences(terminal, kind.look, kind.unicode), "") << terminal.Dump();
    EXPECT_EQ(terminal.TextAt(1, InfoRow, 7), kind.look == Look::Monochrome ? "MODE 7 " : "MODE 3 ");
}

const TerminalKind Kinds[] = {
    {"Xterm256", {}, Look::SixteenColours, true},
    {"Tmux256", {"TERM=tmux-256color"}, Look::SixteenColours, true},
    {"Xterm8", {"TERM=xterm"}, Look::EightColours, true},
    {"Linux8", {"TERM=linux"}, Look::EightColours, true},
    {"Vt100", {"TERM=vt100"}, Look::Monochrome, true},
    {"NoColor", {"NO_COLOR=1"}, Look::Monochrome, true},
    {"CLocale", {"LC_ALL=C"}, Look::SixteenColours, false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, PatternOnTerminal, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<TerminalKind>& info) { return std::string(info.param.name); });

}  // namespace
