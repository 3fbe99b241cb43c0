/*
 * Splits a request target into the class code and what follows, and maps that to a route. The code
 * is checked before the rest is looked at, so a wrong one gets the same answer whatever path
 * follows it.
 */
#include "request_route.h"

#include "page_files.h"

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered over the whole length with no early exit; only unequal lengths
    // return at once.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

Route RouteRequest(std::string_view target, std::string_view classCode) {
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/') return {RouteKind::WrongCode, {}};
    path.remove_prefix(1);
    if (path.empty()) return {RouteKind::NotFound, {}};

    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    if (!SameSecret(first, classCode)) return {RouteKind::WrongCode, {}};
    if (slash == std::string_view::npos) return {RouteKind::AddSlash, {}};

    // Only names of the fixed list count: nothing of the target ever reaches a file path.
    std::string_view rest = path.substr(slash + 1);
    if (rest == "tty") return {RouteKind::Terminal, {}};
    // "teacher" is 7 letters, so "teacher/live" leaves "/live".
    if (rest == "teacher" || rest.starts_with("teacher/")) return {RouteKind::Teacher, std::string(rest.substr(7))};
    if (IsPageFileName(rest)) return {RouteKind::PageFile, std::string(rest)};
    return {RouteKind::NotFound, {}};
}
