#pragma once
// The WebSocket's Origin check: a browser names the page that opens a socket, and only the
// class page itself, served by this server, may open one.
#include <string_view>

// True when origin ("http://host:port" or "https://...") names the same host and port as the
// request's Host header; false for a missing, "null" or foreign origin.
bool OriginMatchesHost(std::string_view origin, std::string_view host);
