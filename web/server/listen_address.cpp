/*
 * Splits the text at its last colon and checks host and port before writing either, so a refused
 * text leaves the caller's address untouched.
 */
#include "listen_address.h"

#include <charconv>

bool ParseListenAddress(std::string_view text, ListenAddress& address) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view host = text.substr(0, colon);
    std::string_view port = text.substr(colon + 1);
    if (host.front() == '[') {
        // Three characters is the least that leaves something between the brackets: "[]:80" is
        // refused, "[::1]:80" gives "::1".
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return false;  // an IPv6 address needs its brackets, or its last group reads as the port
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit without an error, so "80x" is caught only by
    // comparing end.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535) return false;
    address.host = std::string(host);
    address.port = static_cast<std::uint16_t>(value);
    return true;
}
