#pragma once
// The class's code page, read once at start from the code page file of the current directory,
// before the terminal is touched: a missing file is code page 437; a file that names no listed
// page, or cannot be read, ends the program with one line on standard error.

// True when the page is set (or stays 437); false, with its line written, when the program
// must end with exit code 1.
bool LoadClassCodePage();
