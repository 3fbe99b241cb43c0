#pragma once
// The critical-error trap: from program entry to exit, a failing device write is answered with
// "ignore", so the program carries on and the I/O result reports the failure.
#include "platform/dos.h"

extern CriticalErrorVector SavedCriticalErrorVector;  // set by Install, read by Remove

void InstallCriticalErrorTrap();
void RemoveCriticalErrorTrap();

// The handler put in place: it answers "ignore" and touches nothing.
void CriticalErrorHandler(int signal);
