// Tones as each style sounds them, read from the bytes the driver sends: one bell per tone by
// default; on the Linux console the bell's pitch and length before each part of a tone and the
// defaults given back at the end; an OSC sequence per part for the web page; nothing when they
// are off, though each tone still lasts its length. And keys typed during a tone keep the times
// they came at: an Esc, "O" and a letter typed 60 ms apart are three keys.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "driver_session.h"

namespace {

struct ToneCase {
    const char* name;
    std::vector<std::string> environment;
    const char* tone;   // what the 200 ms tone sends, "" for no sequence
    const char* alarm;  // what the two-part alarm sends
    int bellsPerTone;   // BEL bytes sent, an OSC sequence's end included
    int bellsPerAlarm;
    int bellsRung;      // bells the terminal rang for both
    const char* defaults;  // sent at the end, "" for nothing
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

class ToneStyle : public testing::TestWithParam<ToneCase> {};

long Bells(const std::string& bytes) { return long(std::count(bytes.begin(), bytes.end(), '\a')); }

// Sounds the tone (key t) or the alarm (key m) and returns what the driver sent meanwhile.
std::string Sound(PtyTerminal& terminal, const char* key, int count) {
    size_t before = terminal.OutputSize();
    terminal.SendText(key);
    std::string prefix = "TONE " + std::to_string(count) + ": ";
    EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(ToneRow).rfind(prefix, 0) == 0; }, prefix));
    return terminal.Output().substr(before);
}

int ToneLength(const PtyTerminal& terminal) { return std::stoi(terminal.RowText(ToneRow).substr(8)); }

TEST_P(ToneStyle, SoundsEachPartAsTheStyleHasIt) {
    const ToneCase& c = GetParam();
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions(c.environment)));

    std::string tone = Sound(terminal, "t", 1);
    EXPECT_NE(tone.find(c.tone), std::string::npos) << terminal.Dump();
    EXPECT_EQ(Bells(tone), c.bellsPerTone) << terminal.Dump();
    EXPECT_GE(ToneLength(terminal), 200);

    std::string alarm = Sound(terminal, "m", 2);
    EXPECT_NE(alarm.find(c.alarm), std::string::npos) << terminal.Dump();
    EXPECT_EQ(Bells(alarm), c.bellsPerAlarm) << terminal.Dump();
    EXPECT_GE(ToneLength(terminal), 240);
    // The bells the terminal counted are the BELs outside the OSC sequences.
    EXPECT_EQ(terminal.BellCount(), c.bellsRung);

    for (const std::string& bytes : {tone, alarm}) {
        if (std::string(c.tone).find("\033[10;") != 0) {
            EXPECT_EQ(bytes.find("\033[10;"), std::string::npos);
        }
        if (std::string(c.tone).find("\033]") != 0) {
            EXPECT_EQ(bytes.find("\033]7701"), std::string::npos);
        }
    }

    size_t before = terminal.OutputSize();
    terminal.SendText("q");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_TRUE(terminal.TerminalRestored());
    std::string end = terminal.Output().substr(before);
    if (c.defaults[0] != 0) {
        EXPECT_NE(end.find(c.defaults), std::string::npos) << terminal.Dump();
    } else {
        EXPECT_EQ(terminal.Output().find("\033[10]"), std::string::npos);
    }
}

const ToneCase ToneCases[] = {
    {"Bell", {}, "\a", "\a", 1, 1, 2, ""},
    {"LinuxConsole", {"TERM=linux"}, "\033[10;440]\033[11;200]\a", "\033[10;440]\033[11;120]\a\033[10;350]\033[11;120]\a",
     1, 2, 3, "\033[10]\033[11]"},
    {"LinuxConsoleAskedForTheBell", {"TERM=linux", "QUILLORA_TONES=bell"}, "\a", "\a", 1, 1, 2, ""},
    {"Osc", {"QUILLORA_TONES=osc"}, "\033]7701;440;200\a", "\033]7701;440;120\a\033]7701;350;120\a", 1, 2, 0, ""},
    {"Off", {"QUILLORA_TONES=off"}, "", "", 0, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Styles, ToneStyle, testing::ValuesIn(ToneCases),
                         [](const testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

// At the real pace: the keys' spacing is the point.
TEST(TypedAhead, EscOAndALetterTyped60MsApartDuringAToneAreThreeKeys) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.SendText("l");  // a 1000 ms tone
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.BellCount() == 1; }, "the tone's bell"));
    terminal.SendBytes("\033");
    usleep(60000);
    terminal.SendBytes("O");
    usleep(60000);
    terminal.SendBytes("A");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 4: 65"));
    EXPECT_EQ(terminal.RowText(ToneRow).substr(0, 8), "TONE 1: ");

    // The same bytes together, during the next tone, are one key: Up.
    terminal.SendText("l");
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.BellCount() == 2; }, "the second tone's bell"));
    terminal.SendBytes("\033OA");
    terminal.SendText("z");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 7: 122"));
    EXPECT_EQ(terminal.RowText(ToneRow).substr(0, 8), "TONE 2: ");
}

}  // namespace
