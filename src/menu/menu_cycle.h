#pragma once
// One menu cycle, the program's interaction loop: moving along the bar, pull-downs with hot keys,
// and the dispatch of the chosen (bar item, pull-down item) pair to its command.
#include <cstdint>

#include "input/key_reader.h"
#include "platform/counted_string.h"

// The key value that means "nothing more to act on". ReadKeyCode never delivers it (a typed 255
// comes back as 0), so a key from the keyboard is never mistaken for it.
constexpr uint8_t NoKey = 255;

// Keys after which a pull-down pass does not redraw its selected row: Right, Left and NoKey.
inline constexpr CharSet NoRedrawKeys = [] {
    constexpr uint8_t keys[] = {KeyRight, KeyLeft, NoKey};
    CharSet set{};
    for (uint8_t key : keys) set.bits[key / 8] = uint8_t(set.bits[key / 8] | (1u << (key % 8)));
    return set;
}();

// Draws the clock and the active bar, then acts on keys until Esc on the bar or a command ends
// the cycle; leaves the bar plain and the pull-down closed.
void MenuCycle();
