#include "terminal/attribute_map.h"

namespace {

// PC colour order black, blue, green, cyan, red, magenta, brown, light grey; ANSI order black,
// red, green, yellow, blue, magenta, cyan, white. The table is its own inverse.
constexpr int PcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An MDA decodes the attribute by its bit patterns, not by colour.
CellLook MonochromeLook(uint8_t attribute) {
    int foreground = attribute & 0x07;
    int background = (attribute >> 4) & 0x07;
    CellLook look{7, 0, false, false, false, false, false};
    if (foreground == 0 && (background == 0 || background == 7)) {
        look.hidden = background == 0;      // 00h, 08h, 80h, 88h: nothing is drawn
        look.reverse = background == 7;     // 70h: black on the bright ground
    } else {
        look.underline = foreground == 1 && background == 0;
    }
    if (look.hidden) return look;
    look.bold = (attribute & 0x08) != 0;
    look.blink = (attribute & 0x80) != 0;
    return look;
}

}  // namespace

int AnsiColourOfPc(int pcColour) { return PcToAnsi[pcColour & 7] | (pcColour & 8); }

CellLook LookOfAttribute(uint8_t attribute, ColourDepth depth) {
    if (depth == MonochromeDisplay) return MonochromeLook(attribute);
    CellLook look{AnsiColourOfPc(attribute & 0x0F), AnsiColourOfPc((attribute >> 4) & 0x07),
                  false, (attribute & 0x80) != 0, false, false, false};
    if (depth == EightColours && look.foreground >= 8) {
        look.foreground -= 8;
        look.bold = true;
    }
    return look;
}
