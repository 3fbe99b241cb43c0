#include "terminal/terminal_type.h"

#include <unistd.h>

// <term.h> defines a macro for every capability name (lines, columns, bell...), so it is
// included here and in terminal_capabilities.cpp only, in files that use none of those names.
#include "terminal/ncurses_wide.h"
#include "terminal/terminal_capabilities.h"
#include <term.h>

bool TerminalTypeKnown(const char* type) {
    int status = 0;
    // With a status to fill, setupterm reports an unknown type instead of printing and exiting.
    return setupterm(type, STDOUT_FILENO, &status) == OK;
}

bool TerminalLacksCursorAddressing() { return CapabilityText("cup") == nullptr; }
