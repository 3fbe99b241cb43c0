// console.h's Delay, ToneOn and ToneOff on a terminal. The screen is shown before each wait.
// The wait is one ppoll to the deadline: keys typed meanwhile are read into the typed-ahead
// queue with their arrival times, and a resize repaints at once. A tone is sounded as the
// chosen style has it (tone_style.h); its length is the caller's Delay.
#include "platform/console.h"
#include "terminal/key_input.h"
#include "terminal/screen_presenter.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_wait.h"
#include "terminal/tone_style.h"

namespace {

bool ToneSounding = false;     // set by ToneOn and ToneOff: a tone is on
int ToneHertz = 0;             // set by ToneOn: its frequency now
bool TonePartSounded = false;  // set by ToneOn and Delay: the part at this frequency went out

}  // namespace

void Delay(int milliseconds) {
    ComposeScreen();
    // The length of a part of a tone is the delay that follows its ToneOn.
    if (ToneSounding && !TonePartSounded) {
        OutputTonePart(ToneHertz, milliseconds > 0 ? milliseconds : 0, false);
        TonePartSounded = true;
    }
    if (OutputPending() > 0) FlushOutput();
    if (milliseconds <= 0) return;
    long long deadlineNs = MonotonicNs() + milliseconds * 1000000LL;
    while (MonotonicNs() < deadlineNs) {
        WaitResult result = WaitForTerminal(deadlineNs, TypedRoomLeft());
        if (result == InputArrived) ReadTypedBytes();
        if (result == WaitWoken) PresentScreen();
    }
}

// A change of frequency while a tone sounds (440 Hz to 350 Hz in the alarm) is the same tone:
// one bell, or a second part with its own frequency and length.
void ToneOn(int hertz) {
    bool begins = !ToneSounding;
    ToneSounding = true;
    ToneHertz = hertz;
    TonePartSounded = Tones == BellTones;
    if (Tones != BellTones) return;
    ComposeScreen();
    OutputTonePart(hertz, 0, begins);
    FlushOutput();
}

void ToneOff() {
    ToneSounding = false;
    TonePartSounded = false;
}
