#pragma once
// Numbered messages on row 1 with a tone, standing until Esc; the message catalogue; the two tones.
#include <cstdint>

using MessageCode = int;

extern MessageCode LastMessageCode;  // set by every ShowMessage, read by LoadTestFile

// The catalogue text for a code; "Error; no message found" for a code it does not list.
const char* MessageText(MessageCode code);

// Shows nothing and returns false for 0; otherwise beeps, shows the text with " - press ESC"
// on row 1, waits for Esc, redraws the status line and returns true.
bool ShowMessage(MessageCode code);

void ShortBeep();  // 440 Hz for 125 ms
void AlarmTone();  // 440 Hz for 120 ms, then 350 Hz for 120 ms
