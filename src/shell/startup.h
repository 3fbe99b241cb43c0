#pragma once
// The program's one-time start-up and its orderly exit.
#include "vocab/test_chooser.h"

extern char CurrentDirectory[MaxPathBytes];  // set by StartUp, read only by StartUp

// Detects the display, picks the colour scheme, hides the cursor, shows the title box for
// 1500 ms, gives the shared state its first values and draws the status line.
void StartUp();

// Clears the screen, puts back the cursor shape and the critical-error vector, halts with 0.
[[noreturn]] void ExitProgram();
