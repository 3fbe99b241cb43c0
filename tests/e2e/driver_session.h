#pragma once
// The platform driver in the test terminal: its options and its start, which waits until the
// driver has painted its picture and reads keys.
#include <string>
#include <vector>

#include "driver_pattern.h"
#include "pty_terminal.h"

// QUILLORA_E2E_DRIVER, the driver's path, comes from the build.

inline PtyOptions DriverOptions(std::vector<std::string> environment = {}, std::vector<std::string> arguments = {}) {
    PtyOptions options;
    options.command = {QUILLORA_E2E_DRIVER};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.environment = std::move(environment);
    return options;
}

// Starts the driver and waits for its key line.
inline testing::AssertionResult StartDriver(PtyTerminal& terminal, const PtyOptions& options) {
    testing::AssertionResult started = terminal.Start(options);
    if (!started) return started;
    return terminal.WaitForRow(KeyRow, "KEY 0:");
}
