#include "terminal/key_map.h"

#include "text/class_code_page.h"
#include "terminal/ncurses_wide.h"

namespace {

struct FunctionKey {
    int terminalKey;  // the ncurses key code
    uint8_t code;     // the scan code after a 0, or the plain code when not extended
    bool extended;
};

constexpr FunctionKey FunctionKeys[] = {
    {KEY_UP, 0x48, true},
    {KEY_DOWN, 0x50, true},
    {KEY_LEFT, 0x4B, true},
    {KEY_RIGHT, 0x4D, true},
    {KEY_HOME, 0x47, true},
    {KEY_END, 0x4F, true},
    {KEY_PPAGE, 0x49, true},
    {KEY_NPAGE, 0x51, true},
    {KEY_IC, 0x52, true},
    {KEY_DC, 0x53, true},
    {KEY_A1, 0x47, true},      // keypad 7 as Home
    {KEY_A3, 0x49, true},      // keypad 9 as PgUp
    {KEY_C1, 0x4F, true},      // keypad 1 as End
    {KEY_C3, 0x51, true},      // keypad 3 as PgDn
    {KEY_FIND, 0x47, true},    // Find and Select lie where Home and End are (VT220, rxvt)
    {KEY_SELECT, 0x4F, true},
    {KEY_BTAB, 0x0F, true},    // Shift-Tab
    {KEY_F(1), 0x3B, true},
    {KEY_F(2), 0x3C, true},
    {KEY_F(3), 0x3D, true},
    {KEY_F(4), 0x3E, true},
    {KEY_F(5), 0x3F, true},
    {KEY_F(6), 0x40, true},
    {KEY_F(7), 0x41, true},
    {KEY_F(8), 0x42, true},
    {KEY_F(9), 0x43, true},
    {KEY_F(10), 0x44, true},
    {KEY_BACKSPACE, 8, false},  // the terminal's kbs, whether it sends 127 or ^H
    {KEY_ENTER, 13, false},     // keypad Enter in application mode (ESC O M)
};

}  // namespace

int PcKeyBytes(bool functionKey, uint32_t value, uint8_t bytes[2]) {
    if (functionKey) {
        for (const FunctionKey& key : FunctionKeys) {
            if (uint32_t(key.terminalKey) != value) continue;
            if (!key.extended) {
                bytes[0] = key.code;
                return 1;
            }
            bytes[0] = 0;
            bytes[1] = key.code;
            return 2;
        }
        return 0;
    }
    // A plain 0 would read as the first half of an extended key.
    if (value == 0) return 0;
    // xterm-likes send 127 for Backspace; the PC's Backspace is 8 (its Del is 0, 53h).
    if (value == 127) {
        bytes[0] = 8;
        return 1;
    }
    uint8_t code = 0;
    if (!ClassCodeOf(char32_t(value), code)) return 0;
    // A character beyond ASCII whose code is a control (a typed or pasted "♥" is 3, "←" 27,
    // "♪" 13, "⌂" 127, in every page) would act as Ctrl-C, Esc, Enter or Backspace: only the
    // keys themselves give control codes, so such a character is dropped like any unknown key.
    if (value >= 128 && (code < 32 || code == 127)) return 0;
    bytes[0] = code;
    return 1;
}
