#pragma once
// The Open command: lists the ".TST" files of the current directory, asks for a test name and
// loads that test.
#include "platform/counted_string.h"
#include "platform/dos.h"

extern char DirectoryMask[MaxPathBytes];  // the directory, "/" and "*.TST", kept whole; set by StartUp, read by ChooseTestFile
extern CountedString<8> TestName;         // the loaded test's name; set by OpenTest, read by RunTest
extern CountedString<12> TestFileName;    // TestName + ".TST"; set by OpenTest
extern bool TestLoaded;                   // false at start; set by StartUp and OpenTest, read by RunTest

// The Open command: runs ChooseTestFile, then LoadTestFile on the bound TestFile, and only when
// both succeed sets TestName, TestFileName and TestLoaded := true.
void OpenTest();

// Lists the test files and asks for a name; on a name binds TestFile to it plus ".TST" and sets
// FileChosen := true (false after Esc or an empty name); a name it cannot bind ends the program.
void ChooseTestFile();
