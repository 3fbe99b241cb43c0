// Program entry: --help and --version are answered first, without the terminal, and the class's
// code page is read; then the console comes up, the critical-error trap goes in, start-up runs
// once, and one menu cycle follows another until a command ends the program.
#include "menu/menu_cycle.h"
#include "messages/critical_error_trap.h"
#include "program/class_code_page.h"
#include "program/command_line.h"
#include "platform/console.h"
#include "program/startup.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (CommandLineAnswered(argc, argv, exitCode)) return exitCode;
    if (!LoadClassCodePage()) return 1;
    StartConsole();
    InstallCriticalErrorTrap();
    StartUp();
    for (;;) MenuCycle();
}
