/*
 * Fills 16 bytes from getrandom, continuing after short reads and interrupting signals, then
 * writes them as hex.
 */
#include "class_code.h"

#include <sys/random.h>

#include <cerrno>

std::string NewClassCode() {
    unsigned char bits[16];
    std::size_t got = 0;
    while (got < sizeof bits) {
        ssize_t n = getrandom(bits + got, sizeof bits - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += static_cast<std::size_t>(n);
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string code;
    for (unsigned char b : bits) {
        // High half first: byte 0xa7 gives "a7".
        code += Hex[b >> 4];
        code += Hex[b & 15];
    }
    return code;
}
