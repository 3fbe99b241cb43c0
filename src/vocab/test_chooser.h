#pragma once
// The Open command: lists the ".TST" files of the current directory, asks for a test name and
// loads that test.
#include "shell/counted_string.h"
#include "shell/dos.h"

extern char DirectoryMask[MaxPathBytes];  // the directory, "/" and "*.TST", kept whole; set by StartUp
extern CountedString<8> TestName;         // the loaded test's name; set by OpenTest, read by RunTest
extern CountedString<12> TestFileName;    // TestName + ".TST"; set by OpenTest
extern bool TestLoaded;                   // false at start; set by OpenTest, read by RunTest

void OpenTest();
void ChooseTestFile();
