// Program entry: the console comes up, the critical-error trap goes in, start-up runs once, and
// then one menu cycle follows another until a command ends the program.
#include "menu/menu_cycle.h"
#include "messages/critical_error_trap.h"
#include "shell/console.h"
#include "shell/startup.h"

int main() {
    StartConsole();
    InstallCriticalErrorTrap();
    StartUp();
    for (;;) MenuCycle();
}
