#include "terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A full frame of 2000 cells with a colour change at each is about 26000 bytes; a repaint of a
// large window's margin goes out in several pieces.
constexpr int OutputRoom = 32768;

char OutputBuffer[OutputRoom];  // filled by the Output calls, emptied by FlushOutput
int OutputLength = 0;           // set by the Output calls and FlushOutput

}  // namespace

void OutputBytes(const char* bytes, int count) {
    while (count > 0) {
        if (OutputLength == OutputRoom) FlushOutput();
        int part = count < OutputRoom - OutputLength ? count : OutputRoom - OutputLength;
        std::memcpy(OutputBuffer + OutputLength, bytes, size_t(part));
        OutputLength += part;
        bytes += part;
        count -= part;
    }
}

void OutputText(const char* text) {
    if (text != nullptr) OutputBytes(text, int(std::strlen(text)));
}

void OutputByte(char byte) { OutputBytes(&byte, 1); }

void OutputNumber(int value) {
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[sizeof digits - 1 - count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[sizeof digits - 1 - count++] = '-';
    OutputBytes(digits + sizeof digits - count, count);
}

int OutputPending() { return OutputLength; }

void FlushOutput() {
    int sent = 0;
    while (sent < OutputLength) {
        ssize_t written = write(STDOUT_FILENO, OutputBuffer + sent, size_t(OutputLength - sent));
        if (written > 0) {
            sent += int(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd output = {STDOUT_FILENO, POLLOUT, 0};
            poll(&output, 1, -1);
        } else {
            break;  // the terminal is gone
        }
    }
    OutputLength = 0;
}
