#pragma once
// One byte per key, with the cursor keys and Del folded into control codes, and the hardware
// cursor's shape.
#include <cstdint>

constexpr uint8_t KeyRight = 4;
constexpr uint8_t KeyUp = 5;
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyLeft = 19;
constexpr uint8_t KeyDown = 24;
constexpr uint8_t KeyEsc = 27;
constexpr uint8_t KeyDel = 127;
constexpr uint8_t KeyOtherExtended = 0;

extern uint16_t NormalCursorShape;  // set by StartUp, read by EditLine and ExitProgram

// Waits for a key and returns its code: Up 5, Down 24, Left 19, Right 4, Del 127, other extended
// keys 0, plain keys as typed. A typed 255 comes back as 0, so that no key looks like the menu's
// "no key" marker.
uint8_t ReadKeyCode();

uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);  // HiddenCursor (platform/console.h) hides the cursor
