#pragma once
// The program's one-time start-up and its orderly exit.
#include "shell/dos.h"

extern char CurrentDirectory[MaxPathBytes];  // set by StartUp, read by StartUp to make DirectoryMask

// Detects the display, picks the colour scheme, hides the cursor, shows the title box for
// 1500 ms, gives the shared state its first values and draws the status line.
void StartUp();

// Clears the screen, puts back the cursor shape and the critical-error vector, halts with 0.
[[noreturn]] void ExitProgram();
