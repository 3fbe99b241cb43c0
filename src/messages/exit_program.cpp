// The orderly exit: the screen cleared, the cursor as the program found it, the trap removed.
#include "messages/exit_program.h"

#include "input/key_reader.h"
#include "messages/critical_error_trap.h"
#include "platform/console.h"
#include "platform/dos.h"

void ExitProgram() {
    SetTextBackground(0);
    ClearScreen();
    SetCursorShape(NormalCursorShape);
    RemoveCriticalErrorTrap();
    Halt(0);
}
