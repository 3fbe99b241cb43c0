#pragma once
// The progress of a test run for the web server, as a private OSC string the server takes out
// of the stream before the student's browser: ESC ] 7702 ; name ; test ; asked ; count ; right
// BEL, the name and the test as UTF-8 in hexadecimal, so that no byte of them can end the
// sequence or reach the terminal. Sent only under QUILLORA_PROGRESS=osc.

extern bool ProgressWanted;  // set by ChooseProgressReport, read by ReportProgress

// Reads QUILLORA_PROGRESS.
void ChooseProgressReport();
