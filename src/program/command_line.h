#pragma once
// The program's command line. It starts with no arguments at all, as it always did; --help and
// --version answer on standard output and end it before anything touches the terminal, and
// any other argument is a usage error.

// True when the arguments end the program before it starts; exitCode is then 0 after an
// answer, 1 when standard output could not take it, and 2 for an argument it does not take.
bool CommandLineAnswered(int argc, char** argv, int& exitCode);
