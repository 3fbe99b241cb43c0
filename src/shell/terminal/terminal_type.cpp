#include "shell/terminal/terminal_type.h"

#include <unistd.h>

// <term.h> defines a macro for every capability name (lines, columns, bell...), so it is
// included here only, in a file that uses none of those names.
#include "shell/terminal/ncurses_wide.h"
#include <term.h>

bool TerminalTypeKnown(const char* type) {
    int status = 0;
    // With a status to fill, setupterm reports an unknown type instead of printing and exiting.
    if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;
    del_curterm(cur_term);  // newterm sets the terminal up again, for its own screen
    return true;
}

bool TerminalLacksCursorAddressing(const char* type) {
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;  // unknown: said elsewhere
    // tigetstr gives NULL for an absent capability and (char*)-1 for a name that is no string.
    const char* moveCursor = tigetstr("cup");
    bool lacking = moveCursor == nullptr || moveCursor == reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    return lacking;
}
