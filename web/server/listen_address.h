#pragma once
// The --listen option: "ADDR:PORT", with an IPv6 address in brackets ("[::1]:8080").
#include <cstdint>
#include <string>
#include <string_view>

struct ListenAddress {
    std::string host;  // as given, without brackets
    std::uint16_t port = 0;
};

// Reads text into address; returns false when it is not ADDR:PORT with a port of 0 to 65535.
bool ParseListenAddress(std::string_view text, ListenAddress& address);
