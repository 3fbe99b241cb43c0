#pragma once
// The scripted console and clock that unit tests link instead of a terminal: keys come from a
// script (a test fails loudly when it runs dry), time is virtual and moves only with Delay,
// tones are recorded, the date is settable, Halt unwinds to the test with its code, and the
// 80x25 buffer reads back as UTF-8 rows and as attribute pictures.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

// A script entry that stands for Ctrl-Break: ReadKey writes "^C" and halts with code 255.
constexpr int FakeBreakKey = -1;

// Scan codes of the extended keys, for scripts: FakeKeys({0, ScanUp}).
constexpr int ScanUp = 0x48, ScanDown = 0x50, ScanLeft = 0x4B, ScanRight = 0x4D, ScanDel = 0x53,
              ScanHome = 0x47, ScanEnd = 0x4F, ScanPgUp = 0x49, ScanPgDn = 0x51, ScanIns = 0x52,
              ScanF1 = 0x3B, ScanF10 = 0x44;

// Thrown by Halt so that the test goes on after the program ended.
struct FakeHalt {
    int code;
};

// Thrown by ReadKey when the script has no key left; the test fails with its message.
struct FakeScriptRanDry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FakeTone {
    int hertz;
    long start;   // virtual milliseconds since FakeReset
    long length;  // milliseconds until the next ToneOn or ToneOff
};

// One ReportProgress call, its texts as the program gave them (code page 437, trailing blanks
// dropped).
struct FakeProgress {
    std::string name;
    std::string test;
    int asked;
    int count;
    int right;
    bool operator==(const FakeProgress&) const = default;
};

struct FakePortWrite {
    uint16_t port;
    uint8_t value;
};

// Back to a fresh machine: blanks in 07h, no keys, time 0 at 2026-09-30 09:05:00 (+00:00) for the
// account "student", video mode 3,
// cursor at (1, 1) with shape 0607h, no tones, no port writes, no progress reports, no console output.
void FakeReset();

// Appends keys to the script: 0 to 255 as ReadKey gives them, or FakeBreakKey.
void FakeKeys(std::initializer_list<int> keys);
// Appends keys that are typed only at the virtual moment given: KeyPending does not see them
// before then, and a ReadKey that waits for them moves the time on to it.
void FakeKeysAt(long milliseconds, std::initializer_list<int> keys);
// Appends each character of the text as a key.
void FakeType(const char* text);
// Keys still unread.
int FakeKeysLeft();

void FakeSetVideoMode(uint8_t mode);
// The local date and time now; the clock then moves on with the virtual time.
void FakeSetDateTime(int year, int month, int day, int hour, int minute, int second);
// The local time's offset from UTC, in minutes east ("+01:00" is 60); 0 after FakeReset.
void FakeSetUtcOffset(int minutes);
// The account GetAccountName reports; "student" after FakeReset.
void FakeSetAccountName(const std::string& name);

long FakeNow();  // virtual milliseconds since FakeReset
// Delay also sleeps its time for real (off after FakeReset): for tests where other processes
// must get their turn while the program waits, such as for a lock.
void FakeSleepInDelays(bool on);
const std::vector<FakeTone>& FakeTones();
const std::vector<FakePortWrite>& FakePortWrites();
const std::vector<FakeProgress>& FakeProgressReports();
int FakeTextMode();                 // the mode last set, 0 before any
const std::string& FakeConsoleOutput();  // what the console wrote by itself ("^C")
int FakeFocusColumn();              // the cell MarkFocus marked last, (1, 1) after ClearScreen
int FakeFocusRow();

// What the console showed at each wait, for what a test cannot see afterwards (a message that
// stands until Esc, an item waiting for its answer). Off after FakeReset; while on, every
// ReadKey and every Delay keeps a copy of the buffer as it was when the wait began.
struct FakeShownScreen {
    long time;   // virtual milliseconds when the wait began
    int delay;   // the Delay's milliseconds, or -1 for a ReadKey
    uint8_t video[VideoBytes];
};
void FakeRecordScreens(bool on);

// Runs the action at every ReadKey, before the key is taken: a look at the world while the program
// waits (another process's view of a file, say). Cleared by FakeReset.
void FakeWhenReadingKey(std::function<void()> action);
const std::vector<FakeShownScreen>& FakeShownScreens();

// One cell of the buffer, column and row from 1.
uint8_t CellCharacter(int column, int row);
uint8_t CellAttribute(int column, int row);
// count cells from (column, row) on, as their code page 437 bytes.
std::string Cells(int column, int row, int count);

// Rows top to bottom of columns left to right, as UTF-8, each row's trailing blanks dropped and
// every row ended by '\n'.
std::string ScreenText(int left, int top, int right, int bottom);
std::string ScreenText();  // the whole screen
std::string ScreenRow(int row);  // one row of 80 cells as UTF-8, blanks kept

// The same area with each cell's attribute shown as the legend's letter for it ('?' if none).
using AttributeLegend = std::map<uint8_t, char>;
std::string AttributeText(int left, int top, int right, int bottom, const AttributeLegend& legend);
