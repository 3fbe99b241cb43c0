#pragma once
// The PC console as the program sees it: the video-mode byte, text mode, the 80x25 video buffer,
// the display ports, cursor position and shape, clear screen, keys, delay and tones.
// One implementation drives a real terminal; the test build links a scripted fake instead.
// Whatever the program stored in VideoMemory is shown at every wait (read key, key pending,
// delay, tone).
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int VideoBytes = ScreenColumns * ScreenRows * 2;

// The text buffer that B800h or B000h stood for: row r, column c (from 1) lies at byte
// (r - 1) * 160 + (c - 1) * 2, the character (code page 437) first, then the attribute.
extern uint8_t VideoMemory[VideoBytes];  // written by the screen writer, shown by the console

// Brings the console up; run once before anything else touches it. A console that cannot run
// (not a terminal, unknown terminal type) says why on stderr and halts with code 1.
void StartConsole();

// The BIOS video-mode byte: 7 for a monochrome display, 3 for colour.
uint8_t BiosVideoMode();

// Sets text mode 3 (80x25 colour) or 7 (80x25 monochrome).
void SetTextMode(int mode);

// Reads a display port (3DAh: status) and writes one (3D9h: colour select). There are no
// retrace intervals to wait for here, so the status port always reports one in progress.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Sets the background colour (0 to 7) of the console's own attribute, used by ClearScreen.
void SetTextBackground(int colour);

// Every cell becomes a blank in the console's attribute; the cursor goes to column 1, row 1.
void ClearScreen();

// The hardware cursor's column and row, from 1.
int CursorColumn();
int CursorRow();

// Moves the hardware cursor; a position off the 80x25 screen leaves it where it is.
void MoveCursor(int column, int row);

// The BIOS cursor shape: start scan line in the high byte, end line in the low byte; the bit of
// HiddenCursor hides it.
constexpr uint16_t HiddenCursor = 0x2000;
uint16_t BiosGetCursorShape();
void BiosSetCursorShape(uint16_t shape);

// Marks the cell that has the focus (the selected menu entry, a message, the question asked):
// while the cursor shape hides the cursor, the terminal's own cursor rests there, unseen, so
// that a screen reader follows the focus. It changes neither the cursor position nor the
// screen; ClearScreen puts the focus back on column 1, row 1.
void MarkFocus(int column, int row);

// True when a key waits, also while the scan code of an extended key waits behind its 0.
bool KeyPending();

// Waits for a key: a plain key gives its code, an extended key gives 0 and then its scan code.
// Ctrl-Break while waiting writes "^C" and halts with code 255.
uint8_t ReadKey();

// Looks through the keys typed so far without taking any: a Ctrl-Break among them writes "^C"
// and halts with code 255, as reading it would; every other key stays queued.
void CheckBreak();

// Waits the given number of milliseconds; keys typed meanwhile stay queued.
void Delay(int milliseconds);

// The speaker sounds the frequency until ToneOff.
void ToneOn(int hertz);
void ToneOff();

// Tells whoever runs the program (the web server) how the student's test stands: the name as
// typed, the test, the items shown so far out of the test's count, and the right answers so far.
// Texts are in the class's code page, their blanks at the end not counted. Nothing is sent
// unless the program was asked for it; a terminal user never sees it.
void ReportProgress(const uint8_t* name, int nameLength, const uint8_t* test, int testLength, int asked, int count,
                    int right);
