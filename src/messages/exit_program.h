#pragma once
// The orderly exit, which the Exit command and a test name that cannot be bound both take. It
// sits beside the critical-error trap it removes, below every Part that may end the program.

// Clears the screen, puts back the cursor shape and the critical-error vector, halts with 0.
[[noreturn]] void ExitProgram();
