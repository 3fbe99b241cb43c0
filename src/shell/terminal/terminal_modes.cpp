#include "shell/terminal/terminal_modes.h"

#include <unistd.h>

void MakeProgramModes(termios& modes) {
    // Ctrl-C, Ctrl-Z, Ctrl-\ and Ctrl-V arrive as keys; nothing is echoed or edited by lines.
    modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    // Ctrl-S and Ctrl-Q are keys, not flow control; Enter stays 13 (no CR to NL); a break or a
    // parity error gives no byte of its own.
    modes.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | BRKINT | PARMRK);
    // Output goes as it is sent: a line feed the frame writer sends moves down, nothing more.
    modes.c_oflag &= ~tcflag_t(OPOST);
    // Each read returns as soon as one byte has come.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
}

bool EnterProgramModes(const termios& saved) {
    termios modes = saved;
    MakeProgramModes(modes);
    return tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0;
}
