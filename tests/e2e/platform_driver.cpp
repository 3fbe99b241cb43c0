// A test-only program on the terminal platform alone: it paints the picture of driver_pattern.h
// into the video buffer, hides the cursor, and then shows on row 25 the codes of every key it
// reads. 'q' halts with 0, 'c' shows the cursor at (40, 21) or hides it again, 't' sounds a
// 200 ms tone, 'l' a 1000 ms tone, 'm' the alarm (440 Hz, then 350 Hz, 120 ms each), 'w' waits 5 s, 'f' puts the
// focus on (30, 20). Row 23 shows the video-mode byte, and with the argument "clock" the date
// and time; row 24 what the last tone or wait took.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "driver_pattern.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t LineCursor = 0x0607;
constexpr int ToneMs = 200;
constexpr int LongToneMs = 1000;
constexpr int AlarmPartMs = 120;
constexpr int LongDelayMs = 5000;

void PutAt(int column, int row, uint8_t character, uint8_t attribute) {
    int at = (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
    VideoMemory[at] = character;
    VideoMemory[at + 1] = attribute;
}

// Writes the text from column 1 and blanks the rest of the row.
void PutLine(int row, const char* text) {
    int length = int(std::strlen(text));
    for (int column = 1; column <= ScreenColumns; ++column) {
        PutAt(column, row, column <= length ? uint8_t(text[column - 1]) : uint8_t(' '), PlainAttribute);
    }
}

void PaintPattern() {
    for (int row = 1; row <= PatternLastRow; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            PatternCell cell = PatternAt(column, row);
            PutAt(column, row, cell.character, cell.attribute);
        }
    }
    for (int row = PatternLastRow + 1; row <= ScreenRows; ++row) PutLine(row, "");
}

// The video-mode byte, and with the clock the date and time as the program would read them.
void ShowInfo(bool withClock) {
    char line[ScreenColumns + 1];
    int length = std::snprintf(line, sizeof line, "MODE %d", BiosVideoMode());
    if (withClock) {
        int year, month, day, hour, minute, second, hundredths;
        GetDate(year, month, day);
        GetTime(hour, minute, second, hundredths);
        std::snprintf(line + length, sizeof line - size_t(length), " DATE %04d-%02d-%02d TIME %02d:%02d:%02d", year,
                      month, day, hour, minute, second);
    }
    PutLine(InfoRow, line);
}

long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void SoundTone(int count, int milliseconds) {
    long start = MonotonicMs();
    ToneOn(440);
    Delay(milliseconds);
    ToneOff();
    char line[ScreenColumns + 1];
    std::snprintf(line, sizeof line, "TONE %d: %ld MS", count, MonotonicMs() - start);
    PutLine(ToneRow, line);
}

void SoundAlarm(int count) {
    long start = MonotonicMs();
    ToneOn(440);
    Delay(AlarmPartMs);
    ToneOn(350);
    Delay(AlarmPartMs);
    ToneOff();
    char line[ScreenColumns + 1];
    std::snprintf(line, sizeof line, "TONE %d: %ld MS", count, MonotonicMs() - start);
    PutLine(ToneRow, line);
}

void WaitLong() {
    long start = MonotonicMs();
    PutLine(ToneRow, "WAITING");
    Delay(LongDelayMs);
    char line[ScreenColumns + 1];
    std::snprintf(line, sizeof line, "WAITED %ld MS", MonotonicMs() - start);
    PutLine(ToneRow, line);
}

// Reads one key; an extended key's scan code must already be pending behind its 0.
void DescribeKey(char* codes, int room) {
    uint8_t key = ReadKey();
    if (key != 0) {
        std::snprintf(codes, size_t(room), "%d", key);
        return;
    }
    bool pending = KeyPending();
    uint8_t scan = ReadKey();
    std::snprintf(codes, size_t(room), pending ? "0 %d" : "0 NOT-PENDING %d", scan);
}

}  // namespace

int main(int argc, char** argv) {
    StartConsole();
    PaintPattern();
    ShowInfo(argc > 1 && std::strcmp(argv[1], "clock") == 0);
    BiosSetCursorShape(HiddenCursor);
    PutLine(KeyRow, "KEY 0:");

    bool cursorShown = false;
    int tones = 0;
    for (int count = 1;; ++count) {
        char codes[32];
        DescribeKey(codes, sizeof codes);
        char line[ScreenColumns + 1];
        std::snprintf(line, sizeof line, "KEY %d: %s", count, codes);
        PutLine(KeyRow, line);
        if (std::strcmp(codes, "113") == 0) Halt(0);  // 'q'
        if (std::strcmp(codes, "99") == 0) {          // 'c'
            cursorShown = !cursorShown;
            BiosSetCursorShape(cursorShown ? LineCursor : HiddenCursor);
            if (cursorShown) MoveCursor(40, 21);
        }
        if (std::strcmp(codes, "116") == 0) SoundTone(++tones, ToneMs);      // 't'
        if (std::strcmp(codes, "108") == 0) SoundTone(++tones, LongToneMs);  // 'l'
        if (std::strcmp(codes, "109") == 0) SoundAlarm(++tones);  // 'm'
        if (std::strcmp(codes, "119") == 0) WaitLong();           // 'w'
        if (std::strcmp(codes, "102") == 0) MarkFocus(30, 20);   // 'f'
    }
}
