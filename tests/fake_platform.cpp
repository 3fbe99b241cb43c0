// The scripted console and clock: see fake_platform.h.
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "text/cp437.h"

namespace {

// Keeps the console and the clock as plain in-memory state: a test fills it through the Fake
// functions, the program under test runs against it, and the test reads back what was recorded.
// Time is the single counter VirtualNow, moved on by Delay and by a ReadKey that waits for a timed
// key; dates, tone lengths and screen copies take their time from it. Keys form one queue, taken
// from the front by ReadKey and looked at by KeyPending and CheckBreak. The state outlives a test,
// so FakeReset has to run before the next one.
struct ScriptedKey {
    int key;
    long arrives;  // virtual milliseconds
};
std::deque<ScriptedKey> KeyScript;
long VirtualNow;
time_t BaseTime;
int TextModeSet;
std::vector<FakeTone> Tones;
bool ToneSounding;
std::vector<FakePortWrite> PortWrites;
std::vector<FakeProgress> ProgressReports;
std::string ConsoleOutput;
bool RecordingScreens;
std::vector<FakeShownScreen> ShownScreens;
std::function<void()> WhenReadingKey;
int UtcOffsetMinutes;
bool SleepInDelays;
std::string AccountName;

// Without the flag, a ToneOff before the first tone would reach into an empty list, and a second
// ToneOff would stretch a tone that has already ended. A tone nobody ends keeps length 0.
void EndTone() {
    if (ToneSounding) Tones.back().length = VirtualNow - Tones.back().start;
    ToneSounding = false;
}

void KeepShownScreen(int delay) {
    if (!RecordingScreens) return;
    ShownScreens.emplace_back();
    ShownScreens.back().time = VirtualNow;
    ShownScreens.back().delay = delay;
    std::memcpy(ShownScreens.back().video, VideoMemory, VideoBytes);
}

// gmtime_r matches the timegm in FakeSetDateTime, so the time zone of the machine running the
// tests has no effect.
std::tm NowAsDate() {
    time_t seconds = BaseTime + VirtualNow / 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

}  // namespace

void FakeReset() {
    KeyScript.clear();
    // Must be zero before FakeSetDateTime, which subtracts the time already run from the date it
    // is given.
    VirtualNow = 0;
    FakeSetDateTime(2026, 9, 30, 9, 5, 0);
    ResetConsoleState();
    TextModeSet = 0;
    Tones.clear();
    ToneSounding = false;
    PortWrites.clear();
    ProgressReports.clear();
    ConsoleOutput.clear();
    RecordingScreens = false;
    ShownScreens.clear();
    WhenReadingKey = nullptr;
    UtcOffsetMinutes = 0;
    SleepInDelays = false;
    AccountName = "student";
}

void FakeKeys(std::initializer_list<int> keys) {
    for (int key : keys) KeyScript.push_back({key, 0});
}

// Keys are delivered in script order, not by moment: a key appended behind one due at 500 stays
// unseen until that one is read, even if its own moment is 0. Give the moments in rising order.
void FakeKeysAt(long milliseconds, std::initializer_list<int> keys) {
    for (int key : keys) KeyScript.push_back({key, milliseconds});
}

// The cast keeps characters above 127 positive; where char is signed, 0xFF would otherwise become
// -1, which is FakeBreakKey.
void FakeType(const char* text) {
    for (; *text != 0; ++text) KeyScript.push_back({uint8_t(*text), 0});
}

int FakeKeysLeft() { return int(KeyScript.size()); }

void FakeRecordScreens(bool on) { RecordingScreens = on; }
void FakeWhenReadingKey(std::function<void()> action) { WhenReadingKey = std::move(action); }
const std::vector<FakeShownScreen>& FakeShownScreens() { return ShownScreens; }

void FakeSetVideoMode(uint8_t mode) { DisplayVideoMode = mode; }

void FakeSetDateTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Set to 09:05:00 when 2500 ms have run, the base becomes 09:04:58, and NowAsDate adds the 2
    // seconds back.
    BaseTime = timegm(&parts) - VirtualNow / 1000;
}

void FakeSetUtcOffset(int minutes) { UtcOffsetMinutes = minutes; }
void FakeSleepInDelays(bool on) { SleepInDelays = on; }
void FakeSetAccountName(const std::string& name) { AccountName = name; }

long FakeNow() { return VirtualNow; }
const std::vector<FakeTone>& FakeTones() { return Tones; }
const std::vector<FakePortWrite>& FakePortWrites() { return PortWrites; }
const std::vector<FakeProgress>& FakeProgressReports() { return ProgressReports; }
int FakeTextMode() { return TextModeSet; }
const std::string& FakeConsoleOutput() { return ConsoleOutput; }

// A row is 80 cells of two bytes, character first and attribute second: cell (46, 23) starts at 22
// * 160 + 45 * 2 = 3610. Column and row must lie on the screen.
uint8_t CellCharacter(int column, int row) { return VideoMemory[(row - 1) * 160 + (column - 1) * 2]; }
uint8_t CellAttribute(int column, int row) { return VideoMemory[(row - 1) * 160 + (column - 1) * 2 + 1]; }

std::string Cells(int column, int row, int count) {
    std::string cells;
    for (int i = 0; i < count; ++i) cells += char(CellCharacter(column + i, row));
    return cells;
}

std::string ScreenText(int left, int top, int right, int bottom) {
    std::string picture;
    for (int row = top; row <= bottom; ++row) {
        std::string line;
        // Length in bytes, not columns, up to the end of the last visible glyph, since a glyph may
        // take several bytes in UTF-8. A row of blanks or zero bytes keeps 0 and becomes an empty
        // line.
        int kept = 0;
        for (int column = left; column <= right; ++column) {
            char glyph[4];
            line.append(glyph, size_t(Cp437ToUtf8(CellCharacter(column, row), glyph)));
            uint8_t c = CellCharacter(column, row);
            if (c != ' ' && c != 0) kept = int(line.size());
        }
        line.resize(size_t(kept));
        picture += line + "\n";
    }
    return picture;
}

std::string ScreenText() { return ScreenText(1, 1, ScreenColumns, ScreenRows); }

std::string ScreenRow(int row) {
    std::string line;
    for (int column = 1; column <= ScreenColumns; ++column) {
        char glyph[4];
        line.append(glyph, size_t(Cp437ToUtf8(CellCharacter(column, row), glyph)));
    }
    return line;
}

std::string AttributeText(int left, int top, int right, int bottom, const AttributeLegend& legend) {
    std::string picture;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            auto found = legend.find(CellAttribute(column, row));
            picture += found == legend.end() ? '?' : found->second;
        }
        picture += "\n";
    }
    return picture;
}

// The console and clock services, as the program calls them. The console's own state (the
// buffer, cursor, focus, attribute, shape) is the terminal's, platform/console_state.cpp.

void StartConsole() {}

void SetTextMode(int mode) {
    TextModeSet = mode;
    BlankScreen(0x07);
}

void PortOut(uint16_t port, uint8_t value) { PortWrites.push_back({port, value}); }

void ReportProgress(const uint8_t* name, int nameLength, const uint8_t* test, int testLength, int asked, int count,
                    int right) {
    auto text = [](const uint8_t* bytes, int length) {
        while (length > 0 && bytes[length - 1] == ' ') --length;
        return std::string(reinterpret_cast<const char*>(bytes), size_t(length));
    };
    ProgressReports.push_back({text(name, nameLength), text(test, testLength), asked, count, right});
}

int FakeFocusColumn() { return ConsoleFocusColumn; }
int FakeFocusRow() { return ConsoleFocusRow; }

bool KeyPending() { return !KeyScript.empty() && KeyScript.front().arrives <= VirtualNow; }

uint8_t ReadKey() {
    KeepShownScreen(-1);
    // Runs before the check for an empty script, so the action may itself supply the key.
    if (WhenReadingKey) WhenReadingKey();
    if (KeyScript.empty()) {
        ADD_FAILURE() << "the key script ran dry: the program waited for a key the test did not give";
        throw FakeScriptRanDry("key script ran dry");
    }
    int key = KeyScript.front().key;
    // Waiting is a jump of the clock: a key due at 500 sets it to 500 when read at 200, and leaves
    // it at 700 when read at 700.
    if (KeyScript.front().arrives > VirtualNow) VirtualNow = KeyScript.front().arrives;
    KeyScript.pop_front();
    if (key == FakeBreakKey) {
        ConsoleOutput += "^C";
        Halt(255);
    }
    return uint8_t(key);
}

// Finds a break among the keys that have arrived, even behind unread ones, and halts without
// taking a key off the script.
void CheckBreak() {
    for (const ScriptedKey& typed : KeyScript) {
        if (typed.arrives > VirtualNow) break;
        if (typed.key == FakeBreakKey) {
            ConsoleOutput += "^C";
            Halt(255);
        }
    }
}

void Delay(int milliseconds) {
    KeepShownScreen(milliseconds);
    if (milliseconds <= 0) return;
    VirtualNow += milliseconds;
    if (SleepInDelays) {
        // 1250 ms become 1 s and 250000000 ns. When a signal interrupts the sleep, nanosleep puts
        // the rest into pause and the loop sleeps on.
        timespec pause = {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
}

void ToneOn(int hertz) {
    // Ends a tone still sounding first: ToneOn at 100 and again at 350 gives the first tone a
    // length of 250.
    EndTone();
    Tones.push_back({hertz, VirtualNow, 0});
    ToneSounding = true;
}

void ToneOff() { EndTone(); }

void GetDate(int& year, int& month, int& day) {
    std::tm parts = NowAsDate();
    year = parts.tm_year + 1900;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
}

void GetTime(int& hour, int& minute, int& second, int& hundredths) {
    std::tm parts = NowAsDate();
    hour = parts.tm_hour;
    minute = parts.tm_min;
    second = parts.tm_sec;
    hundredths = int(VirtualNow % 1000 / 10);
}

void GetAccountName(char* name, int room) { std::snprintf(name, size_t(room), "%s", AccountName.c_str()); }

void GetLocalTimestamp(char* text, int room) {
    std::tm parts = NowAsDate();
    // Without its sign, -90 splits into 1 and 30 for "-01:30". The date parts are already local
    // and are not shifted by it.
    int offset = UtcOffsetMinutes < 0 ? -UtcOffsetMinutes : UtcOffsetMinutes;
    std::snprintf(text, size_t(room), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  UtcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
}

long SteadyMilliseconds() { return VirtualNow; }

void Halt(int code) { throw FakeHalt{code}; }
