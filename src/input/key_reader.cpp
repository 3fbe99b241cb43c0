// The key reader: one byte per key, the cursor keys and Del folded into control codes, so that
// the menu loop and the field editor test a single byte; and the BIOS cursor shape.
#include "input/key_reader.h"

#include "platform/console.h"

uint16_t NormalCursorShape;

namespace {

// The extended keys that have a code of their own; every other scan code becomes 0.
struct ScanMapping {
    uint8_t scanCode;
    uint8_t keyCode;
};

constexpr ScanMapping ScanMappings[] = {
    {0x48, KeyUp},
    {0x4B, KeyLeft},
    {0x4D, KeyRight},
    {0x50, KeyDown},
    {0x53, KeyDel},
};

// The menu keeps 255 as its "no key" marker; a typed 255 (a non-breaking space in code
// page 437) must never pass for it, so it arrives as an ignored extended key.
constexpr uint8_t MenuNoKeyMarker = 255;

uint8_t MapScanCode(uint8_t scanCode) {
    for (const ScanMapping& mapping : ScanMappings)
        if (mapping.scanCode == scanCode) return mapping.keyCode;
    return KeyOtherExtended;
}

}  // namespace

uint8_t ReadKeyCode() {
    uint8_t key = ReadKey();
    // Asked after every first read, whatever the key: a 0 with nothing behind it is a plain 0
    // (Ctrl+@ on the PC), only a 0 with its scan code waiting is an extended key.
    bool pending = KeyPending();
    if (pending && key == 0) return MapScanCode(ReadKey());
    if (key == MenuNoKeyMarker) return KeyOtherExtended;
    return key;
}

uint16_t GetCursorShape() { return BiosGetCursorShape(); }

void SetCursorShape(uint16_t shape) { BiosSetCursorShape(shape); }
