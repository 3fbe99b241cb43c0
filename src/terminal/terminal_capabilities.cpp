#include "terminal/terminal_capabilities.h"

#include <cstring>

// <term.h> defines a macro for every capability name (lines, columns, bell...), so it is
// included here and in terminal_type.cpp only, in files that use none of those names.
#include "terminal/ncurses_wide.h"
#include <term.h>

namespace {

char PlainText[512];   // set by CapabilityText, read by its caller
char FilledText[512];  // set by CapabilityWith, read by its caller

bool Absent(const char* value) { return value == nullptr || value == reinterpret_cast<const char*>(-1); }

// Copies the value without its padding marks ("$<2>", "$<5*/>"): delays that a terminal of today
// does not need, and that would otherwise show as text.
const char* WithoutPadding(const char* value, char* into, size_t room) {
    if (Absent(value)) return nullptr;
    size_t length = 0;
    for (const char* at = value; *at != 0; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = std::strchr(at + 2, '>');
            if (end != nullptr) {
                at = end;
                continue;
            }
        }
        if (length + 1 < room) into[length++] = *at;
    }
    into[length] = 0;
    return into;
}

// tigetstr and tparm take the names and strings as char* in older headers.
char* Name(const char* name) { return const_cast<char*>(name); }

}  // namespace

const char* CapabilityText(const char* name) { return WithoutPadding(tigetstr(Name(name)), PlainText, sizeof PlainText); }

const char* CapabilityWith(const char* name, int first) { return CapabilityWith(name, first, 0); }

const char* CapabilityWith(const char* name, int first, int second) {
    const char* pattern = tigetstr(Name(name));
    if (Absent(pattern)) return nullptr;
    return WithoutPadding(tiparm(pattern, first, second), FilledText, sizeof FilledText);
}

bool CapabilityFlag(const char* name) { return tigetflag(Name(name)) > 0; }

int CapabilityNumber(const char* name) {
    int value = tigetnum(Name(name));
    return value >= 0 ? value : -1;
}
