#pragma once
// How a tone reaches the listener. The terminal bell, once per tone, by default; on the Linux
// console the bell first takes the tone's pitch and length (ESC [ 10 ; Hz ], ESC [ 11 ; ms ]),
// so each part of a tone sounds as asked; under the web server a private OSC sequence per part
// (ESC ] 7701 ; Hz ; ms BEL) that the page plays. QUILLORA_TONES=bell, off or osc chooses.
// Whatever the style, the program waits each tone's full length.

enum ToneStyle {
    BellTones,          // one bell per tone
    LinuxConsoleTones,  // pitch and length, then the bell, for each part of a tone
    OscTones,           // one OSC sequence per part of a tone
    SilentTones,        // nothing: a quiet room
};

extern ToneStyle Tones;  // set by ChooseToneStyle, read by the tone calls and the start

// Chooses the style from QUILLORA_TONES and the terminal type.
void ChooseToneStyle(const char* terminalType);

// What gives the bell its own pitch and length back at the end; nullptr when nothing does.
const char* ToneDefaults();

// Appends what sounds one part of a tone: the frequency for the length (OSC and the Linux
// console), or the bell when the tone begins (the bell style).
void OutputTonePart(int hertz, int milliseconds, bool toneBegins);
