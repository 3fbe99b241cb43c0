// What stands for the critical-error vector (interrupt 24h): the handlers of SIGXFSZ and SIGPIPE,
// the two signals by which a failing write would otherwise end the program.
#include <csignal>

#include "platform/dos.h"

namespace {

void (*CurrentHandler(int signalNumber))(int) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

void InstallHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction wanted {};
    wanted.sa_handler = handler;
    sigemptyset(&wanted.sa_mask);
    sigaction(signalNumber, &wanted, nullptr);
}

}  // namespace

CriticalErrorVector GetCriticalErrorVector() {
    return CriticalErrorVector{CurrentHandler(SIGXFSZ), CurrentHandler(SIGPIPE)};
}

void SetCriticalErrorVector(CriticalErrorVector vector) {
    InstallHandler(SIGXFSZ, vector.onFileSizeLimit);
    InstallHandler(SIGPIPE, vector.onBrokenPipe);
}
