#pragma once
// The program's one-time start-up.
#include "platform/dos.h"

extern char CurrentDirectory[MaxPathBytes];  // set by StartUp, read by StartUp to make DirectoryMask

// Detects the display, picks the colour scheme, hides the cursor, shows the title box for
// 1500 ms, gives the shared state its first values and draws the status line.
void StartUp();

