#pragma once
// Sorts a request target into what the server does with it: a page file, the terminal's
// WebSocket, a redirect to the page, or a refusal. Pure string work, so it is tested alone.
#include <string>
#include <string_view>

enum class RouteKind {
    PageFile,     // a file of the page; Route::fileName names it ("" is the page itself)
    Terminal,     // the WebSocket of one session
    Teacher,      // the teacher's page; Route::fileName is what follows "teacher" ("", "/", "/live" ...)
    AddSlash,     // "/CODE" without its slash: the page's relative links need it
    NotFound,     // "/" or an unknown path under the right code
    WrongCode,    // a first path segment that is not the class code
};

struct Route {
    RouteKind kind;
    std::string fileName;  // for PageFile: the name under /CODE/, without query
};

// Returns what the target (as sent, query included) asks for under the given class code.
Route RouteRequest(std::string_view target, std::string_view classCode);

// True when both strings are equal, compared in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);
