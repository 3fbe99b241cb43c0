/*
 * Decides whether an Origin and a Host header name the same place, by passing both through the
 * same lowering and default-port removal and comparing the results as text.
 */
#include "origin_check.h"

#include <string>

#include "server_text.h"

namespace {

// "host" and "host:80" are the same place for http, and "host:443" for https.
std::string WithoutDefaultPort(std::string authority, std::string_view scheme) {
    std::string_view defaultPort = scheme == "https" ? ":443" : ":80";
    // The strict comparison leaves an authority that is nothing but ":80" as it is, rather than
    // emptying it.
    if (authority.size() > defaultPort.size() &&
        authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0)
        authority.resize(authority.size() - defaultPort.size());
    return authority;
}

}  // namespace

bool OriginMatchesHost(std::string_view origin, std::string_view host) {
    std::size_t schemeEnd = origin.find("://");
    if (schemeEnd == std::string_view::npos || host.empty()) return false;
    std::string scheme = LowerAscii(origin.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view authority = origin.substr(schemeEnd + 3);
    if (authority.empty() || authority.find_first_of("/?#@ ") != std::string_view::npos) return false;
    return WithoutDefaultPort(LowerAscii(authority), scheme) == WithoutDefaultPort(LowerAscii(host), scheme);
}
