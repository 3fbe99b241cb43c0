#pragma once
// A system call made again for as long as a signal interrupts it (EINTR): the terminal's
// handlers (a resize, a tone's timer) must never turn a step on a file into a failure.
#include <cerrno>

// Calls the step until it gives something other than -1 with EINTR; returns that result.
template <typename Step>
auto RetryInterrupted(Step step) -> decltype(step()) {
    for (;;) {
        auto result = step();
        if (result != -1 || errno != EINTR) return result;
    }
}
