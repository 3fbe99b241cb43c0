// DOS names and patterns: see dos_name.h.
#include "posix/dos_name.h"

#include <cstring>

namespace {

constexpr int NamePlaces = 8;
constexpr int ExtensionPlaces = 3;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Spreads one part of a name or pattern (up to `end`) over `places` blank-padded places; a "*"
// fills the rest with "?" and what follows it in the part is ignored, as DOS did.
void SpreadPart(const char* from, const char* end, char* places, int count) {
    std::memset(places, ' ', size_t(count));
    int at = 0;
    for (; from < end && at < count; ++from) {
        if (*from == '*') {
            while (at < count) places[at++] = '?';
        } else {
            places[at++] = AsciiUpper(*from);
        }
    }
}

// The 11 places of a directory entry: name in 0 to 7, extension in 8 to 10.
void SpreadName(const char* text, char* places) {
    const char* dot = std::strchr(text, '.');
    const char* nameEnd = dot != nullptr ? dot : text + std::strlen(text);
    SpreadPart(text, nameEnd, places, NamePlaces);
    const char* extension = dot != nullptr ? dot + 1 : nameEnd;
    SpreadPart(extension, extension + std::strlen(extension), places + NamePlaces, ExtensionPlaces);
}

}  // namespace

bool NamesEqualIgnoringCase(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
    }
    return *a == *b;
}

bool FitsDosName(const char* name) {
    if (std::strchr(name, ' ') != nullptr) return false;
    const char* dot = std::strchr(name, '.');
    size_t nameLength = dot != nullptr ? size_t(dot - name) : std::strlen(name);
    if (nameLength < 1 || nameLength > NamePlaces) return false;
    if (dot == nullptr) return true;
    if (std::strchr(dot + 1, '.') != nullptr) return false;
    size_t extensionLength = std::strlen(dot + 1);
    return extensionLength >= 1 && extensionLength <= ExtensionPlaces;
}

bool MatchesDosPattern(const char* pattern, const char* name) {
    char wanted[NamePlaces + ExtensionPlaces];
    char found[NamePlaces + ExtensionPlaces];
    SpreadName(pattern, wanted);
    SpreadName(name, found);
    for (int i = 0; i < NamePlaces + ExtensionPlaces; ++i) {
        if (wanted[i] != '?' && wanted[i] != found[i]) return false;
    }
    return true;
}

const char* SplitPath(const char* path, std::string& directory) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        // Not `directory = "."`: GCC 12 at -O3 warns of an overlapping copy there, a false
        // -Wrestrict.
        directory.assign(1, '.');
        return path;
    }
    directory.assign(path, slash == path ? 1 : size_t(slash - path));
    return slash + 1;
}
