// The floor of the latency benchmark: reads what the terminal sends in raw mode and writes it
// straight back, with nothing between the read and the write. "READY" once the modes are set.
#include <termios.h>
#include <unistd.h>

int main() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return 1;
    termios saved = modes;
    cfmakeraw(&modes);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    const char ready[] = "READY";
    if (write(STDOUT_FILENO, ready, sizeof ready - 1) < 0) return 1;
    char buffer[256];
    for (;;) {
        ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) break;
        if (count == 1 && buffer[0] == 'q') break;
        if (write(STDOUT_FILENO, buffer, size_t(count)) != count) break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
