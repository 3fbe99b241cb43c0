#include "terminal/terminal_modes.h"

#include <unistd.h>

void MakeProgramModes(termios& modes) {
    // Raw mode whole: Ctrl-C, Ctrl-Z, Ctrl-\\ and Ctrl-V arrive as keys; nothing is echoed or
    // edited by lines; Ctrl-S and Ctrl-Q are keys, not flow control; Enter stays 13 (no CR to NL,
    // INLCR or IGNCR); a break or a parity mark puts no bytes of its own among the keys; 8 bits
    // go through whatever stty said (ISTRIP, CS7 would cut a typed "Ã", C3h 83h, to "C" and
    // Ctrl-C); output goes as it is sent, so a line feed the frame writer sends only moves down;
    // each read returns as soon as one byte has come.
    cfmakeraw(&modes);
}

bool EnterProgramModes(const termios& saved) {
    termios modes = saved;
    MakeProgramModes(modes);
    return tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0;
}
