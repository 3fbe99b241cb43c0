/*
 * Turns each part of a tone into bytes in the shared output buffer, which reach the terminal when
 * it is flushed. ChooseToneStyle sets Tones, and ToneDefaults and OutputTonePart branch on it, so
 * it has to run first; until then both act as for the bell.
 */
#include "terminal/tone_style.h"

#include <cstdlib>
#include <cstring>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_output.h"

ToneStyle Tones = BellTones;

namespace {

// The private OSC number the web server's page listens for.
constexpr const char* OscToneStart = "\033]7701;";

// linux, linux-16color, linux-basic...: the kernel's own console.
bool LinuxConsole(const char* terminalType) {
    return std::strcmp(terminalType, "linux") == 0 || std::strncmp(terminalType, "linux-", 6) == 0;
}

void OutputBell() {
    const char* bell = CapabilityText("bel");
    OutputText(bell != nullptr ? bell : "\a");
}

}  // namespace

void ChooseToneStyle(const char* terminalType) {
    Tones = LinuxConsole(terminalType) ? LinuxConsoleTones : BellTones;
    // The variable overrides the terminal's style only on an exact match: "OFF" on a linux
    // terminal leaves LinuxConsoleTones in place.
    const char* chosen = std::getenv("QUILLORA_TONES");
    if (chosen == nullptr) return;
    if (std::strcmp(chosen, "bell") == 0) Tones = BellTones;
    if (std::strcmp(chosen, "off") == 0) Tones = SilentTones;
    if (std::strcmp(chosen, "osc") == 0) Tones = OscTones;
}

const char* ToneDefaults() { return Tones == LinuxConsoleTones ? "\033[10]\033[11]" : nullptr; }

void OutputTonePart(int hertz, int milliseconds, bool toneBegins) {
    switch (Tones) {
        case BellTones:
            if (toneBegins) OutputBell();
            break;
        case LinuxConsoleTones:
            // The bell comes last so that it sounds with the new settings: 440 Hz for 200 ms goes
            // out as ESC [10;440] ESC [11;200] and then the bell.
            OutputText("\033[10;");
            OutputNumber(hertz);
            OutputText("]\033[11;");
            OutputNumber(milliseconds);
            OutputByte(']');
            OutputBell();
            break;
        case OscTones:
            OutputText(OscToneStart);
            OutputNumber(hertz);
            OutputByte(';');
            OutputNumber(milliseconds);
            OutputByte('\a');
            break;
        case SilentTones:
            break;
    }
}
