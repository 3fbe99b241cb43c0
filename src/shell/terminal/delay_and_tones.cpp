// console.h's Delay, ToneOn and ToneOff on a terminal. The screen is shown before each wait.
// A tone is one ring of the terminal bell when it starts; its length is the caller's Delay.
#include <cerrno>
#include <ctime>

#include "shell/console.h"
#include "shell/terminal/ncurses_wide.h"
#include "shell/terminal/screen_presenter.h"

namespace {

bool ToneSounding = false;  // set by ToneOn and ToneOff, read by ToneOn

}  // namespace

void Delay(int milliseconds) {
    PresentScreen();
    if (milliseconds <= 0) return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // A resize (SIGWINCH) cuts a sleep short: show the screen at its new size and sleep on to
    // the same deadline. Keys typed meanwhile stay in the terminal's queue for ReadKey.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) PresentScreen();
}

// A change of frequency while a tone sounds (440 Hz to 350 Hz in the alarm) is the same tone.
void ToneOn(int) {
    PresentScreen();
    if (!ToneSounding) beep();
    ToneSounding = true;
}

void ToneOff() { ToneSounding = false; }
