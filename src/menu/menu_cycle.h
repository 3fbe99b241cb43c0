#pragma once
// One menu cycle, the program's interaction loop: moving along the bar, pull-downs with hot keys,
// and the dispatch of the chosen (bar item, pull-down item) pair to its command.
#include <cstdint>

#include "input/key_reader.h"
#include "shell/counted_string.h"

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

// The values of the cycle's pending-pass count: how many bar passes still act on the key they
// already have instead of reading one. Their numbers matter, since each pass counts down by one.
// Nothing pending: the next bar pass reads a key.
constexpr int16_t NoPassPending = 0;
// The pass that counted down to 1 opens the selected item's pull-down without a key, as Enter
// would; an item without one just counts on to 0.
constexpr int16_t PassOpensPullDown = 1;
// Set by a bar hot key, or counted down from 3: the pass ends on NoKey and opens nothing, so the
// freshly selected item is only highlighted.
constexpr int16_t PassSelectsOnly = 2;
// Set by Left or Right in a pull-down, which closes it: the next bar pass moves along the bar by
// that same key, and two passes later the neighbour's pull-down opens.
constexpr int16_t PassRepeatsKey = 3;

// Draws the clock and the active bar, then acts on keys until Esc on the bar or a command ends
// the cycle; leaves the bar plain and the pull-down closed.
void MenuCycle();
