#include "terminal/glyph_map.h"

namespace {

struct GlyphStandIn {
    uint8_t code;
    char character;
    bool alternateSet;
};

// Double lines become single ones: the alternate set has only single lines. A terminal without
// an alternate set gets ASCII stand-ins for these letters (+ - |).
constexpr GlyphStandIn StandIns[] = {
    {0x00, ' ', false},
    {0x04, '`', true},   // diamond
    {0x07, '~', true},   // bullet
    {0x09, 'o', false},  // circle
    {0x0F, '*', false},  // sun
    {0x10, '>', false},  // right-pointing triangle
    {0x11, '<', false},  // left-pointing triangle
    {0x12, '|', false},  // up-down arrow
    {0x18, '^', false},  // up arrow
    {0x19, 'v', false},  // down arrow
    {0x1A, '>', false},  // right arrow
    {0x1B, '<', false},  // left arrow
    {0x1D, '-', false},  // left-right arrow
    {0x1E, '^', false},  // up-pointing triangle
    {0x1F, 'v', false},  // down-pointing triangle
    {0x80, 'C', false},
    {0x81, 'u', false},
    {0x82, 'e', false},
    {0x83, 'a', false},
    {0x84, 'a', false},
    {0x85, 'a', false},
    {0x86, 'a', false},
    {0x87, 'c', false},
    {0x88, 'e', false},
    {0x89, 'e', false},
    {0x8A, 'e', false},
    {0x8B, 'i', false},
    {0x8C, 'i', false},
    {0x8D, 'i', false},
    {0x8E, 'A', false},
    {0x8F, 'A', false},
    {0x90, 'E', false},
    {0x93, 'o', false},
    {0x94, 'o', false},
    {0x95, 'o', false},
    {0x96, 'u', false},
    {0x97, 'u', false},
    {0x98, 'y', false},
    {0x99, 'O', false},
    {0x9A, 'U', false},
    {0x9B, 'c', false},  // cent
    {0x9C, '}', true},   // pound sterling
    {0xA0, 'a', false},
    {0xA1, 'i', false},
    {0xA2, 'o', false},
    {0xA3, 'u', false},
    {0xA4, 'n', false},
    {0xA5, 'N', false},
    {0xAE, '<', false},  // left guillemet
    {0xAF, '>', false},  // right guillemet
    {0xB0, 'a', true},   // light shade
    {0xB1, 'a', true},   // medium shade
    {0xB2, 'a', true},   // dark shade
    {0xB3, 'x', true},
    {0xB4, 'u', true},
    {0xB5, 'u', true},
    {0xB6, 'u', true},
    {0xB7, 'k', true},
    {0xB8, 'k', true},
    {0xB9, 'u', true},
    {0xBA, 'x', true},
    {0xBB, 'k', true},
    {0xBC, 'j', true},
    {0xBD, 'j', true},
    {0xBE, 'j', true},
    {0xBF, 'k', true},
    {0xC0, 'm', true},
    {0xC1, 'v', true},
    {0xC2, 'w', true},
    {0xC3, 't', true},
    {0xC4, 'q', true},
    {0xC5, 'n', true},
    {0xC6, 't', true},
    {0xC7, 't', true},
    {0xC8, 'm', true},
    {0xC9, 'l', true},
    {0xCA, 'v', true},
    {0xCB, 'w', true},
    {0xCC, 't', true},
    {0xCD, 'q', true},
    {0xCE, 'n', true},
    {0xCF, 'v', true},
    {0xD0, 'v', true},
    {0xD1, 'w', true},
    {0xD2, 'w', true},
    {0xD3, 'm', true},
    {0xD4, 'm', true},
    {0xD5, 'l', true},
    {0xD6, 'l', true},
    {0xD7, 'n', true},
    {0xD8, 'n', true},
    {0xD9, 'j', true},
    {0xDA, 'l', true},
    {0xDB, '0', true},   // full block
    {0xDC, '0', true},   // lower half block
    {0xDD, '0', true},   // left half block
    {0xDE, '0', true},   // right half block
    {0xDF, '0', true},   // upper half block
    {0xE1, 'B', false},  // sharp s
    {0xE3, '{', true},   // pi
    {0xE6, 'u', false},  // micro
    {0xF0, '=', false},  // identical to
    {0xF1, 'g', true},   // plus-minus
    {0xF2, 'z', true},   // greater than or equal
    {0xF3, 'y', true},   // less than or equal
    {0xF6, '/', false},  // division
    {0xF7, '~', false},  // almost equal
    {0xF8, 'f', true},   // degree
    {0xF9, '~', true},   // bullet operator
    {0xFA, '~', true},   // middle dot
    {0xFD, '2', false},  // superscript two
    {0xFE, '0', true},   // black square
    {0xFF, ' ', false},  // no-break space
};

}  // namespace

FallbackGlyph FallbackGlyphOf(uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return {char(code), false};
    for (const GlyphStandIn& standIn : StandIns) {
        if (standIn.code == code) return {standIn.character, standIn.alternateSet};
    }
    return {'?', false};
}
