#pragma once
// The student's name: asked in a small box before every run, padded to 40 characters.
#include "platform/counted_string.h"

extern CountedString<40> FullName;  // set by AskStudentName, read by RunTest

// Asks for the name until one is given; leaves it in FullName padded with blanks to 40.
void AskStudentName();

// The first word of the name: its first character, then up to the next blank, at most 25.
CountedString<25> FirstWord(const CountedString<40>& name);
