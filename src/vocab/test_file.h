#pragma once
// The loaded test: up to 50 items read from a ".TST" file by LoadTestFile.
#include "platform/dos.h"
#include "formats/test_item.h"

extern TestItem TestItems[MaxTestItems];  // item i at TestItems[i - 1]; set by LoadTestFile, read by RunTest
extern int ItemCount;                     // items loaded; set by LoadTestFile, read by RunTest
extern bool FileChosen;                   // set by ChooseTestFile, then by LoadTestFile; read by OpenTest
extern RecordFile TestFile;               // bound by ChooseTestFile, opened only inside LoadTestFile

// Reads the bound test file into TestItems; every failure is shown on the message line.
// A failed load leaves the earlier test's items and ItemCount as they were.
void LoadTestFile();
